/*
 * Turns styled runs into positioned glyph rectangles for drawing. DecodeUtf8 yields code points,
 * which LayoutText measures into one flat list of items, with forced breaks as items of their own.
 * It then cuts the list into lines, wrapping at spaces where it can, and last places the lines
 * downwards from a top edge set by the alignment. Lines refer to items by index, so the list must
 * stay unchanged once cutting starts. Y points up throughout, so descents are negative and lower
 * lines have smaller y.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace sd {

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text; a sequence cut off at the end is
        // malformed.
        bool ok = i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are malformed too.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Moves on by one byte only, so the bytes after a bad lead are judged afresh: E2 82 41
            // gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Item {
    const FontFace* face = nullptr;
    int glyph = 0;
    float px = 0;  // screen pixels (em)
    Color color;
    float advance = 0;  // including the kerning with the item before it in the same look
    bool space = false;
    bool lineBreak = false;  // a forced break; carries its run's size for an empty line
    float kerning = 0;       // the kerning in `advance`: it moves this glyph, not the next
};

struct Line {
    size_t begin = 0, end = 0;
    float width = 0;
    float ascent = 0, descent = 0, height = 0;
};

// Rounds to a size the atlas accepts. Larger text is rasterised at the maximum and scaled up when
// placed.
int RasterSize(float px) {
    return std::clamp(static_cast<int>(std::lround(px)), 1, GlyphAtlas::kMaxPixelSize);
}

}  // namespace

TextBlock LayoutText(const std::vector<TextRun>& runs, const UiRect& box, float pixelsPerUnit,
                     const TextSetting& setting, const UiFonts& fonts, GlyphAtlas& atlas,
                     float emptySize) {
    TextBlock block;
    const float k = std::fabs(pixelsPerUnit);
    std::vector<Item> items;
    for (const TextRun& run : runs) {
        const FontFace& face = fonts.Face(run.bold);
        // Whole pixels keep glyph bitmaps crisp: drawn at the size they were rasterised at.
        const float px = std::max(1.0f, std::round(run.size * k));
        if (run.newLine) items.push_back({&face, 0, px, run.color, 0, false, true});
        // Starts again for each run, so there is no kerning across a change of look.
        int previous = -1;
        for (const uint32_t cp : DecodeUtf8(run.text)) {
            // Dropped so that a "\r\n" ending leaves just the break.
            if (cp == '\r') continue;
            Item item{&face, face.GlyphIndex(cp == '\t' ? ' ' : cp),
                      px,    run.color,
                      0,     cp == ' ' || cp == '\t',
                      false};
            item.advance = face.Advance(item.glyph, px);
            if (previous >= 0) item.kerning = face.Kerning(previous, item.glyph, px);
            item.advance += item.kerning;
            previous = item.glyph;
            items.push_back(item);
        }
    }

    // ---- lines ----
    std::vector<Line> lines;
    const float maxWidth = box.width + 0.5f;  // a text that just fits is not wrapped by rounding
    // Measures the items from begin up to, but not including, end, and stores them as a line. An
    // empty range has no items to measure, so its height comes from the given size and face.
    auto finish = [&](size_t begin, size_t end, float sizeIfEmpty, const FontFace& faceIfEmpty) {
        Line line{begin, end};
        float pen = 0;
        for (size_t i = begin; i < end; ++i) {
            pen += items[i].advance;
            if (!items[i].space) line.width = pen;  // trailing spaces take no room
            line.ascent = std::max(line.ascent, items[i].face->Ascent(items[i].px));
            line.descent = std::min(line.descent, items[i].face->Descent(items[i].px));
            line.height = std::max(line.height, items[i].face->LineHeight(items[i].px));
        }
        if (begin == end) {
            line.ascent = faceIfEmpty.Ascent(sizeIfEmpty);
            line.descent = faceIfEmpty.Descent(sizeIfEmpty);
            line.height = faceIfEmpty.LineHeight(sizeIfEmpty);
        }
        lines.push_back(line);
    };
    // The size of a first line with no items: the first run's, or emptySize when there are no runs
    // at all, so the caret still gets a height.
    const float basePx =
        std::max(1.0f, std::round((runs.empty() ? emptySize : runs.front().size) * k));
    const FontFace* lastFace = &fonts.Face(!runs.empty() && runs.front().bold);
    float lastPx = basePx;
    size_t start = 0;
    size_t lastBreak = 0;  // first item after the latest space of the line
    float x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.lineBreak) {
            finish(start, i, lastPx, *lastFace);
            // Steps over the break item, which belongs to neither line.
            start = lastBreak = i + 1;
            x = 0;
            // Remembered in case nothing follows the break: the blank line then takes the size of
            // the run that opened it.
            lastPx = item.px;
            lastFace = item.face;
            continue;
        }
        lastPx = item.px;
        lastFace = item.face;
        // Spaces never wrap, they hang past the edge. Requiring i > start puts at least one item
        // on each wrapped line, so a glyph wider than the box can't loop or leave an empty line.
        if (setting.wrap && !item.space && i > start && x + item.advance > maxWidth) {
            // Cuts after the line's latest space, or in mid-word if it has none. With advances of
            // 10 and a box of 50, "abc defg" overflows at "e" (60 > 50.5) and is cut before "d".
            size_t cut = lastBreak > start ? lastBreak : i;
            finish(start, cut, lastPx, *lastFace);
            start = cut;
            x = 0;
            // Measures again the items carried over to the new line; in that example "d" gives 10
            // before "e" is added.
            for (size_t j = start; j < i; ++j) x += items[j].advance;
        }
        x += item.advance;
        if (item.space) lastBreak = i + 1;
    }
    // Runs even with no items, so there is at least one line and the caret gets a place.
    finish(start, items.size(), lastPx, *lastFace);

    // ---- placing ----
    float total = 0;
    for (const Line& line : lines) total += line.height * setting.lineSpacing;
    // Relies on TextAlignment listing rows of three: MiddleRight is 5, which gives column 2 and
    // row 1.
    const int a = static_cast<int>(setting.alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    float top = box.y + box.height;
    // Centres the block: height 100 and total 40 put the top at 70 above box.y, leaving 30 on
    // either side.
    if (row == 1) top = box.y + (box.height + total) * 0.5f;
    if (row == 2) top = box.y + total;
    block.lineCount = static_cast<int>(lines.size());
    float minX = box.x + box.width, maxX = box.x;
    for (const Line& line : lines) {
        const float lineHeight = line.height * setting.lineSpacing;
        // The spacing's extra room is shared above and below the glyphs.
        const float baseline =
            std::round(top - (lineHeight - (line.ascent - line.descent)) * 0.5f - line.ascent);
        float startX = box.x;
        if (column == 1) startX = box.x + (box.width - line.width) * 0.5f;
        if (column == 2) startX = box.x + box.width - line.width;
        startX = std::round(startX);
        minX = std::min(minX, startX);
        maxX = std::max(maxX, startX + line.width);
        float pen = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            if (!item.space) {
                const int raster = RasterSize(item.px);
                if (const AtlasGlyph* g = atlas.Find(*item.face, item.glyph, raster)) {
                    // A glyph without pixels has nothing to draw but is not missing, so the block
                    // still counts as complete.
                    if (g->width > 0 && g->height > 0) {
                        // This is 1 unless RasterSize clamped the size, as item.px is already a
                        // whole number.
                        const float s = item.px / static_cast<float>(raster);
                        // The pen has not yet moved by this item's advance, so the kerning inside
                        // that advance is added here to shift this glyph.
                        const float gx = std::round(startX + pen + item.kerning) +
                                         static_cast<float>(g->left) * s;
                        const float gy = baseline + static_cast<float>(g->top - g->height) * s;
                        block.glyphs.push_back({{gx, gy, static_cast<float>(g->width) * s,
                                                 static_cast<float>(g->height) * s},
                                                g->rect,
                                                item.color});
                    }
                } else {
                    // The atlas had no entry for this glyph; the rest are still placed, and the
                    // caller can tell from the flag.
                    block.complete = false;
                }
            }
            // Spaces move the pen too, so the caret stands after trailing spaces that line.width
            // leaves out.
            pen += item.advance;
        }
        // Overwritten by each line, so it ends up after the last item of the last line.
        block.caret = {startX + pen, baseline + line.descent};
        block.caretHeight = line.ascent - line.descent;
        top -= lineHeight;
    }
    // By now top has come down by every line's height, so it is the lower edge of the block.
    block.bounds = {minX, top, std::max(0.0f, maxX - minX), total};
    return block;
}

}  // namespace sd
