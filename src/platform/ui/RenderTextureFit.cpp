/*
 * Measures its entity's on-screen rectangle each late update, bounds that size in pixels, and
 * resizes the render texture of the RawImage beside it when the result differs.
 */
#include "platform/ui/RenderTextureFit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UiLayout.h"

namespace sd {

void RenderTextureFit::OnLateUpdate() { Fit(); }

bool RenderTextureFit::Fit() {
    RawImage* image = GetComponent<RawImage>();
    if (!image || !image->texture || !RootCanvasOf(GetEntity())) return false;
    const UiRect shown = ScreenRectOf(GetEntity());
    float width = std::fabs(shown.width), height = std::fabs(shown.height);
    // Negated comparisons, so that a size that is not a number is refused too.
    if (!(width >= 1) || !(height >= 1)) return false;  // collapsed: keep the last picture
    const float hi = static_cast<float>(std::clamp(maxSide, 1, RenderTexture::kMaxSize));
    const float lo = static_cast<float>(std::clamp(minSide, 1, static_cast<int>(hi)));
    // Both sides shrink by one factor: 4096x1024 under a maxSide of 2048 becomes 2048x512.
    if (const float longer = std::max(width, height); longer > hi) {
        width *= hi / longer;
        height *= hi / longer;
    }
    if (const float shorter = std::min(width, height); shorter < lo) {
        width *= lo / shorter;
        height *= lo / shorter;
    }
    // The upper bound wins over the lower: by default 2048x8 is raised to 4096x16 above and cut to
    // 2048x16 here, giving up the proportions.
    const int w = std::clamp(static_cast<int>(std::lround(width)), 1, static_cast<int>(hi));
    const int h = std::clamp(static_cast<int>(std::lround(height)), 1, static_cast<int>(hi));
    RenderTexture& texture = *image->texture;
    if (texture.Width() == w && texture.Height() == h) return false;
    texture.Resize(w, h);
    return true;
}

}  // namespace sd
