#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sd {

// Where an interface entity sits inside its parent's rectangle, in canvas reference pixels
// (1280x720, y up, origin at the parent's lower-left corner). Anchors are fractions of the
// parent; equal anchors give a fixed-size element, spread anchors stretch with the parent.
class RectLayout : public Component {
    SD_COMPONENT(RectLayout)
public:
    Vector2 anchorMin{0.5f, 0.5f};  // fraction of the parent, lower-left anchor
    Vector2 anchorMax{0.5f, 0.5f};  // fraction of the parent, upper-right anchor
    Vector2 pivot{0.5f, 0.5f};      // fraction of this rectangle that the position places
    Vector2 size{100, 100};         // reference pixels added to the anchors' span
    Vector2 position{0, 0};         // reference pixels from the anchors' pivot point to the pivot
};

// Where the entity sits instead while the screen is portrait (taller than wide; its canvas is
// then laid out at its portrait reference, 720x1280): the same fields as RectLayout, and a
// scale about the pivot that multiplies the transform's. Without one an entity keeps its
// RectLayout in both shapes.
class PortraitLayout : public Component {
    SD_COMPONENT(PortraitLayout)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{100, 100};  // reference pixels added to the anchors' span
    Vector2 position{0, 0};
    float scale = 1;
};

}  // namespace sd
