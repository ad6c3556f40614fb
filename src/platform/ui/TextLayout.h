#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace sd {

// How a block of text is set in its box.
struct TextSetting {
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;       // break lines at the box's width
    float lineSpacing = 1;  // times the font's line height
};

// One glyph's quad on screen and its bitmap in the atlas.
struct PlacedGlyph {
    UiRect screen;      // screen pixels, y up
    TextureRect atlas;  // atlas pixels, y up
    Color color;
};

// Text set in a box: glyph quads in screen pixels, the whole block's bounds and where a caret
// after the last character stands.
struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    UiRect bounds;  // the lines' extent
    int lineCount = 0;
    Vector2 caret;  // bottom of the caret (the descent below the last baseline)
    float caretHeight = 0;
    bool complete = true;  // false when the atlas had no room for some glyph this frame
};

// Sets runs (sizes in reference pixels, times `pixelsPerUnit` on screen) in a screen box.
// Wrapping breaks after spaces, or inside a word longer than the box. `emptySize` sizes the
// caret of an empty text.
TextBlock LayoutText(const std::vector<TextRun>& runs, const UiRect& box, float pixelsPerUnit,
                     const TextSetting& setting, const UiFonts& fonts, GlyphAtlas& atlas,
                     float emptySize = 14);

// The code points of UTF-8 text; a malformed sequence reads as U+FFFD, one byte at a time.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace sd
