#pragma once
#include <memory>

#include "platform/ui/UiBatch.h"
#include "platform/ui/UiGlRenderer.h"
#include "platform/ui/UiPainter.h"

namespace sd {

class GlRenderer;

// The interface of the live scenes, drawn over each frame of a GlRenderer as one of its
// overlay passes. Keeps the UiScreen size equal to the window's.
class UiOverlay {
public:
    static constexpr int kOrder = 0;  // overlay pass order; debug overlays may go above

    // Loads the DejaVu fonts; without them text is left out and a warning says what to
    // install. The painter draws its own marks (focus ring, typed text, confetti) in `style`.
    // Must be destroyed before the renderer.
    explicit UiOverlay(GlRenderer& renderer, const UiStyle& style = {});
    ~UiOverlay();
    UiOverlay(const UiOverlay&) = delete;
    UiOverlay& operator=(const UiOverlay&) = delete;

    UiPainter& Painter() { return *painter_; }
    const UiBatch& LastBatch() const { return batch_; }
    int LastDrawCalls() const { return gl_.LastDrawCalls(); }

private:
    void Draw();

    GlRenderer* renderer_;
    std::unique_ptr<UiPainter> painter_;
    UiGlRenderer gl_;
    UiBatch batch_;
    int pass_ = 0;
};

}  // namespace sd
