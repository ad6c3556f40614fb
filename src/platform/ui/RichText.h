#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sd {

// A piece of a label with one look. Runs never hold a line break: a "\n" starts a new run
// with newLine set.
struct TextRun {
    std::string text;
    float size = 14;  // reference pixels
    Color color;
    bool bold = false;
    bool newLine = false;  // the run starts a new line
};

// Cuts a label's text into runs by its <size=N>, <size=N%>, <b> and <color=#RRGGBB[AA]> tags
// (values may be quoted) and line breaks. A tag it does not know, or one with a bad value, is
// kept as plain text, as is a closing tag with nothing open. Sizes are clamped into 1..1000.
std::vector<TextRun> ParseRichText(std::string_view text, float size, Color color, bool bold);
// The text as one plain run per line, tags left as typed.
std::vector<TextRun> PlainTextRuns(std::string_view text, float size, Color color, bool bold);

}  // namespace sd
