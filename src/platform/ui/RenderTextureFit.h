#pragma once
#include "platform/core/Component.h"

namespace sd {

// Keeps the render texture of the RawImage beside it at the pixel size the image is shown at,
// so a 3D view inside a screen is sharp on a large window and cheap on a small one. The size
// is bounded; past the bound the texture keeps the view's proportions.
class RenderTextureFit : public Component {
    SD_COMPONENT(RenderTextureFit)
public:
    // ---- settings ----
    int maxSide = 2048;  // pixels; the longer side never exceeds it
    int minSide = 16;    // pixels; the shorter side never goes below it

    void OnLateUpdate() override;
    // Resizes now (also called every late update); returns whether the texture changed.
    bool Fit();
};

}  // namespace sd
