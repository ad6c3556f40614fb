#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sd {

// Where text sits in its rectangle: vertical part first, as a designer names it.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label of the user interface. With richText on, the text may carry the tags
// <size=N> (reference pixels, or N% of fontSize; the value may be quoted, as in
// <size="150">), <b> and <color=#RRGGBB[AA]>, each closed by its </...>; see RichText.h.
class Text : public Component {
    SD_COMPONENT(Text)
public:
    std::string text;
    Color color{0.196f, 0.196f, 0.196f, 1};
    int fontSize = 14;  // reference pixels (1280x720 canvas)
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;           // DejaVu Sans Bold in place of DejaVu Sans
    bool wrap = true;            // break lines at the rectangle's width; false lets them run on
    bool richText = true;        // read the tags above; false shows them as typed
    float lineSpacing = 1;       // times the font's own line height
    bool shrinkToFit = false;    // set smaller (never larger) until the text fits its rectangle
    bool raycastTarget = false;  // a label lets taps through to the control it sits on
};

}  // namespace sd
