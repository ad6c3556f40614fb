/*
 * Paints the interface as an overlay pass: the constructor registers Draw with the renderer, and
 * Draw fills a batch and hands it to GL. The callback holds this object's address, so the
 * destructor must take the pass out.
 */
#include "platform/ui/UiOverlay.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/window/Window.h"

namespace sd {
namespace {

UiFonts LoadFonts() {
    try {
        return UiFonts::LoadForGame((Resources::AssetsDir() / "fonts").string());
    } catch (const std::runtime_error& e) {
        Log::Warning(std::string("interface text is not drawn: ") + e.what());
        return {};
    }
}

}  // namespace

UiOverlay::UiOverlay(GlRenderer& renderer, const UiStyle& style)
    : renderer_(&renderer), painter_(std::make_unique<UiPainter>(LoadFonts())) {
    painter_->style = style;
    pass_ = renderer.AddOverlayPass(kOrder, [this] { Draw(); });
}

UiOverlay::~UiOverlay() { renderer_->RemoveOverlayPass(pass_); }

void UiOverlay::Draw() {
    const PixelSize size = renderer_->GetWindow().Size();
    const Vector2 screen{static_cast<float>(size.width), static_cast<float>(size.height)};
    // Set before painting, because the painter asks UiNavigation for the selection, which measures
    // against UiScreen::Size().
    UiScreen::SetSize(screen);
    painter_->Paint(screen, batch_);
    gl_.Draw(batch_, size.width, size.height, painter_->Atlas());
}

}  // namespace sd
