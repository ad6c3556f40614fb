/*
 * Cuts a label's text into runs of one look, either by its tags or just at line breaks. The tag
 * reader walks the text once with a stack of styles whose top is the current look: an opening tag
 * pushes a changed copy, a closing tag pops it, and the text between goes out under the top style.
 * The bottom entry holds the caller's defaults and no tag can pop it, so there is always a top.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <cstdlib>
#include <optional>

namespace sd {
namespace {

enum class Tag { None, Size, Bold, Color };

struct Style {
    Tag tag = Tag::None;  // what opened this level of the stack
    float size;
    Color color;
    bool bold;
};

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The whole string must be consumed, so "12px" fails. The self-comparison rejects "nan", which
// from_chars accepts; "inf" passes and is clamped by ApplyTag.
bool ParseNumber(std::string_view v, float& out) {
    if (v.empty()) return false;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size() && out == out;
}

// Applies one tag body ("size=150", "/b"...) to the stack; false when it is not a tag we know.
bool ApplyTag(std::string_view body, std::vector<Style>& stack) {
    // Refers into the vector, so it must not be read after the push or pop below.
    const Style& top = stack.back();
    if (!body.empty() && body[0] == '/') {
        const std::string_view name = body.substr(1);
        const Tag tag = name == "size"    ? Tag::Size
                        : name == "b"     ? Tag::Bold
                        : name == "color" ? Tag::Color
                                          : Tag::None;
        // A closing tag must match the innermost open one: in "<size=20><b>x</size>" the last tag
        // stays as text.
        if (tag == Tag::None || top.tag != tag) return false;
        stack.pop_back();
        return true;
    }
    if (body == "b") {
        Style s = top;
        s.tag = Tag::Bold;
        s.bold = true;
        stack.push_back(s);
        return true;
    }
    const size_t eq = body.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = body.substr(0, eq);
    const std::string_view value = Unquote(body.substr(eq + 1));
    Style s = top;
    if (name == "size") {
        float n = 0;
        const bool percent = !value.empty() && value.back() == '%';
        if (!ParseNumber(percent ? value.substr(0, value.size() - 1) : value, n)) return false;
        // A percentage is of the enclosing level's size: 50% inside 50% of 40 gives 10.
        s.size = percent ? top.size * n / 100.0f : n;
        s.size = s.size < 1 ? 1 : (s.size > 1000 ? 1000 : s.size);
        s.tag = Tag::Size;
    } else if (name == "color") {
        const std::optional<Color> color = Color::ParseHex(value);
        if (!color) return false;
        s.color = *color;
        s.tag = Tag::Color;
    } else {
        return false;
    }
    stack.push_back(s);
    return true;
}

// An empty piece is dropped unless a line break is pending, when it becomes an empty run that
// keeps the blank line. Neighbours of equal look on one line are joined, so "a<b></b>c" ends as
// the single run "ac".
void Append(std::vector<TextRun>& runs, std::string_view piece, const Style& s, bool& newLine) {
    if (piece.empty() && !newLine) return;
    if (!runs.empty() && !newLine) {
        TextRun& last = runs.back();
        if (last.size == s.size && last.color == s.color && last.bold == s.bold) {
            last.text.append(piece);
            return;
        }
    }
    runs.push_back({std::string(piece), s.size, s.color, s.bold, newLine});
    newLine = false;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, float size, Color color, bool bold) {
    std::vector<TextRun> runs;
    std::vector<Style> stack{{Tag::None, size, color, bold}};
    bool newLine = false;
    size_t plainFrom = 0;
    auto flush = [&](size_t to) {
        Append(runs, text.substr(plainFrom, to - plainFrom), stack.back(), newLine);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            // Flushed before newLine is set, because this piece belongs to the line that ends
            // here.
            flush(i);
            newLine = true;
            plainFrom = i + 1;
            continue;
        }
        if (text[i] != '<') continue;
        const size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) continue;
        const std::string_view body = text.substr(i + 1, close - i - 1);
        // Another '<' before the '>' means this one is plain text; the later one gets its own try.
        if (body.find('<') != std::string_view::npos || body.find('\n') != std::string_view::npos)
            continue;
        // The text before the tag must go out before the style changes.
        flush(i);
        if (ApplyTag(body, stack)) {
            plainFrom = close + 1;
            i = close;
        } else {
            plainFrom = i;  // keep the unknown tag as text
        }
    }
    flush(text.size());
    return runs;
}

// Unlike ParseRichText, an empty text gives one empty run here, not none.
std::vector<TextRun> PlainTextRuns(std::string_view text, float size, Color color, bool bold) {
    std::vector<TextRun> runs;
    size_t from = 0;
    bool newLine = false;
    for (;;) {
        const size_t nl = text.find('\n', from);
        const std::string_view line =
            text.substr(from, nl == std::string_view::npos ? nl : nl - from);
        runs.push_back({std::string(line), size, color, bold, newLine});
        if (nl == std::string_view::npos) break;
        newLine = true;
        from = nl + 1;
    }
    return runs;
}

}  // namespace sd
