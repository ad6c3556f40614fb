#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace sd {

// How an image's picture is stretched over its rectangle.
enum class ImageType {
    Simple,  // the whole sprite stretched over the rectangle
    Sliced,  // corners kept at their size, edges and middle stretched (see Image::border)
};

// Which part of an image a fill amount below 1 keeps.
enum class FillMethod {
    Horizontal,  // fillOrigin 0 keeps the left part, 1 the right
    Vertical,    // fillOrigin 0 keeps the bottom part, 1 the top
    Radial360,   // a pie from fillOrigin 0 bottom, 1 right, 2 top, 3 left
};

// Sliced borders, in sprite pixels: the corner and edge strips that keep their size. They are
// drawn at the same count of reference pixels.
struct SliceBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    constexpr bool operator==(const SliceBorder&) const = default;
};

// A picture of the user interface: a sprite tinted by a colour, optionally cut to a fill
// fraction (progress bars). Without a sprite it draws a plain rectangle of the colour,
// rounded by cornerRadius (panels), or shaded from top to bottom through verticalGradient (a
// sky: far cheaper to draw than a stretched picture of one). Disabling the component hides it.
class Image : public Component {
    SD_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> sprite;  // none draws a plain rectangle of the colour
    Color color = Color::White();
    ImageType type = ImageType::Simple;
    SliceBorder border;      // used by ImageType::Sliced
    float cornerRadius = 0;  // reference pixels; rounds a plain rectangle's corners
    // A plain, square-cornered, whole rectangle only: two or more colours evenly spaced from
    // the top edge to the bottom one, blended between, each tinted by color.
    std::vector<Color> verticalGradient;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;           // see FillMethod
    bool fillClockwise = true;    // Radial360 only
    bool preserveAspect = false;  // Simple only: fit the sprite without stretching it
    bool raycastTarget = true;    // whether the pointer stops here

    float GetFillAmount() const { return fillAmount_; }
    // Clamped into 0..1; not a number counts as 0.
    void SetFillAmount(float amount) { fillAmount_ = amount != amount ? 0.0f : Clamp01(amount); }

private:
    float fillAmount_ = 1;  // fraction of the image shown
};

}  // namespace sd
