/*
 * Turns font files into glyph bitmaps and packs these, with copies of small pictures, into one
 * texture for drawing text and shapes. A face parses its bytes once, then answers metric and
 * bitmap requests by scaling font units to a pixel size. The font set is chosen by falling back
 * from the system's folder to a shipped folder to bytes in the program. The atlas looks a glyph or
 * picture up in a map, and on a miss allocates a place on the current shelf, writes the pixels and
 * widens the range of dirty rows that the uploader later takes. Clearing or growing forgets the
 * stored places, so rectangles obtained earlier must be fetched again.
 */
#include "platform/ui/Font.h"

// The one translation unit that holds the rasteriser; static keeps its names private.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stb/stb_truetype.h>

#include "platform/core/Log.h"

namespace sd {

// Defined here so that the header needs nothing of stb_truetype.
struct FontFace::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

std::shared_ptr<FontFace> FontFace::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("font '" + path + "' cannot be read");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // An empty or foreign file passes this far and is rejected by the constructor.
    return std::make_shared<FontFace>(std::move(bytes), path);
}

// stb_truetype keeps a pointer into the font data instead of copying it, so bytes_ must stay
// unchanged for as long as info_ is used.
FontFace::FontFace(std::vector<uint8_t> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)), info_(std::make_unique<Info>()) {
    // The offset lookup reads the header at once, so an empty buffer goes straight to -1, the
    // value stb_truetype itself gives for data that is no font.
    const int offset = bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_->font, bytes_.data(), offset))
        throw std::runtime_error("font '" + name_ + "' is not a TrueType font");
    stbtt_GetFontVMetrics(&info_->font, &info_->ascent, &info_->descent, &info_->lineGap);
}

// Must be defined where Info is a complete type, because the unique_ptr deletes it here.
FontFace::~FontFace() = default;

int FontFace::GlyphIndex(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
}

namespace {
// Pixels per font unit. With 2048 units to the em and a size of 28, an advance of 1024 units
// becomes 14 pixels.
float EmScale(const stbtt_fontinfo& font, float pixelSize) {
    return stbtt_ScaleForMappingEmToPixels(&font, pixelSize);
}
}  // namespace

float FontFace::Ascent(float px) const {
    return static_cast<float>(info_->ascent) * EmScale(info_->font, px);
}
float FontFace::Descent(float px) const {
    return static_cast<float>(info_->descent) * EmScale(info_->font, px);
}
// The descent is negative, so subtracting it adds the part below the baseline: 1900 - (-480) + 0
// gives 2380 units.
float FontFace::LineHeight(float px) const {
    return static_cast<float>(info_->ascent - info_->descent + info_->lineGap) *
           EmScale(info_->font, px);
}

float FontFace::Advance(int glyph, float px) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
    return static_cast<float>(advance) * EmScale(info_->font, px);
}

// The adjustment belongs to the ordered pair and is added to the left glyph's advance; a negative
// value draws the two together.
float FontFace::Kerning(int left, int right, float px) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, left, right)) *
           EmScale(info_->font, px);
}

std::vector<uint8_t> FontFace::Rasterize(int glyph, float px, int& width, int& height, int& x0,
                                         int& y0) const {
    const float scale = EmScale(info_->font, px);
    int x1 = 0, y1 = 0;
    // The box is in whole pixels with y down from the baseline, so y0 is usually negative for a
    // glyph standing on it.
    stbtt_GetGlyphBitmapBox(&info_->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
    width = std::max(0, x1 - x0);
    height = std::max(0, y1 - y0);
    std::vector<uint8_t> bitmap(static_cast<size_t>(width) * height);
    // A blank glyph has an empty box and therefore no buffer to draw into.
    if (!bitmap.empty())
        stbtt_MakeGlyphBitmap(&info_->font, bitmap.data(), width, height, width, scale, scale,
                              glyph);
    return bitmap;
}

UiFonts UiFonts::LoadDejaVu(const std::string& folder) {
    std::string dir = folder;
    if (dir.empty()) {
        const char* env = std::getenv("SD_FONT_DIR");
        // An SD_FONT_DIR that is set but empty counts as unset.
        dir = env && *env ? env : "/usr/share/fonts/truetype/dejavu";
    }
    try {
        // Both files must load; one missing face fails the whole folder.
        return {FontFace::Load(dir + "/DejaVuSans.ttf"),
                FontFace::Load(dir + "/DejaVuSans-Bold.ttf")};
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) +
                                 " (install the fonts-dejavu-core package, or set SD_FONT_DIR to "
                                 "a folder with DejaVuSans.ttf and DejaVuSans-Bold.ttf)");
    }
}

// The shipped bold face's bytes, compiled in by cmake/EmbedFile.cmake.
extern const unsigned char kBuiltinFont[];
extern const std::size_t kBuiltinFont_SIZE;

UiFonts UiFonts::Builtin() {
    // Both members share one face object. Atlas keys compare the face's address, so regular and
    // bold text then use the same cached glyphs.
    auto face = std::make_shared<FontFace>(
        std::vector<uint8_t>(kBuiltinFont, kBuiltinFont + kBuiltinFont_SIZE), "built-in font");
    return {face, face};
}

UiFonts UiFonts::LoadForGame(const std::string& shippedFolder) {
    std::string systemProblem;
    try {
        return LoadDejaVu();
    } catch (const std::runtime_error& e) {
        // The message is copied because the exception is gone once this handler ends, and both
        // warnings below quote it.
        systemProblem = e.what();
    }
    try {
        UiFonts shipped = LoadDejaVu(shippedFolder);
        Log::Warning("the system's fonts cannot be used (" + systemProblem +
                     "); drawing with the copy the game ships in " + shippedFolder);
        return shipped;
    } catch (const std::runtime_error&) {
        Log::Warning("no font file can be read (" + systemProblem +
                     "; nor the game's own copy in " + shippedFolder +
                     "); drawing every text with the bold font built into the game");
        return Builtin();
    }
}

// ---- atlas ----

namespace {
constexpr int kPad = 1;  // empty pixels around each glyph, so linear filtering never bleeds
}

GlyphAtlas::GlyphAtlas(int size) : texture_(size, size) {
    texture_.SetName("glyph atlas");
    // Every pixel white, coverage in alpha: filtering at glyph edges then never darkens.
    for (Rgba8& p : texture_.Pixels()) p = {255, 255, 255, 0};
    // DrawDisc marks no rows dirty itself; the Clear after it marks the whole texture, which gets
    // the disc uploaded too.
    DrawDisc();
    Clear();
}

// Starting from 1024, two calls succeed (2048, then 4096) and the third returns false, leaving the
// contents as they were.
bool GlyphAtlas::Grow() {
    const int size = texture_.Width();
    if (size >= kMaxAtlasSize) return false;
    texture_.Resize(2 * size, 2 * size);
    for (Rgba8& p : texture_.Pixels()) p = {255, 255, 255, 0};
    DrawDisc();
    Clear();
    return true;
}

void GlyphAtlas::DrawDisc() {
    auto pixels = texture_.Pixels();
    const int w = texture_.Width();
    const float r = kDiscRadius;
    for (int y = 0; y < 2 * kDiscRadius; ++y) {
        for (int x = 0; x < 2 * kDiscRadius; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r;
            const float dy = static_cast<float>(y) + 0.5f - r;
            // Coverage falls from 1 to 0 across one pixel centred on the circle: a pixel centre
            // 31.5 from the middle gets 1, one at 32 gets 0.5 (alpha 128), one at 32.5 gets 0.
            const float coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            pixels[static_cast<size_t>(y) * w + x].a =
                static_cast<uint8_t>(std::lround(coverage * 255));
        }
    }
}

// The disc's square is skipped by the wipe and by the shelf start, so it survives without being
// redrawn.
void GlyphAtlas::Clear() {
    glyphs_.clear();
    pictures_.clear();
    // Glyph shelves start to the right of the disc, on its first row.
    shelfX_ = 2 * kDiscRadius + kPad;
    shelfY_ = 0;
    // Counting the disc as part of the first shelf puts the second shelf above it, at row 65.
    shelfHeight_ = 2 * kDiscRadius;
    overflowed_ = false;
    // Stale glyphs are wiped so that filtering at the new glyphs' edges reads nothing of them.
    auto pixels = texture_.Pixels();
    const int w = texture_.Width();
    for (int y = 0; y < texture_.Height(); ++y)
        for (int x = y < 2 * kDiscRadius ? 2 * kDiscRadius : 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x].a = 0;
    MarkDirty(0, texture_.Height());
}

void GlyphAtlas::MarkDirty(int y0, int y1) {
    // An empty range is replaced, not merged; merging with 0..0 would stretch the upload down to
    // row 0.
    if (dirtyTo_ <= dirtyFrom_) {
        dirtyFrom_ = y0;
        dirtyTo_ = y1;
    } else {
        // One range covers everything, including untouched rows between: 100..120 and 300..330
        // become 100..330.
        dirtyFrom_ = std::min(dirtyFrom_, y0);
        dirtyTo_ = std::max(dirtyTo_, y1);
    }
}

bool GlyphAtlas::TakeDirtyRows(int& firstRow, int& rowCount) {
    if (dirtyTo_ <= dirtyFrom_) return false;
    firstRow = dirtyFrom_;
    rowCount = dirtyTo_ - dirtyFrom_;
    dirtyFrom_ = dirtyTo_ = 0;
    return true;
}

// Places a w by h block on the current shelf, opening a new one above when the row is full. On a
// fresh atlas a 30 by 40 block lands at (65, 0) and moves shelfX_ to 96.
bool GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
    const int size = texture_.Width();
    // Larger than an empty shelf could take; at 1024 pixels the longest side that passes is 1022.
    if (w + 2 * kPad > size || h + 2 * kPad > size) return false;
    if (shelfX_ + w + kPad > size) {
        shelfY_ += shelfHeight_ + kPad;
        shelfX_ = kPad;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad > texture_.Height()) return false;
    x = shelfX_;
    y = shelfY_;
    MarkDirty(shelfY_, std::min(texture_.Height(), shelfY_ + h + kPad));
    shelfX_ += w + kPad;
    // The tallest block decides where the next shelf starts, so later blocks cannot overlap this
    // one.
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// Blank glyphs are cached as well, with a zero-sized rectangle. The key holds the face's address,
// so a face must outlive its entries. The returned pointer survives later insertions, as
// unordered_map does not move its elements, but not Clear or Grow.
const AtlasGlyph* GlyphAtlas::Find(const FontFace& face, int glyph, int pixelSize) {
    const Key key{&face, glyph, pixelSize};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    int w = 0, h = 0, x0 = 0, y0 = 0;
    const std::vector<uint8_t> bitmap =
        face.Rasterize(glyph, static_cast<float>(pixelSize), w, h, x0, y0);
    int ax = 0, ay = 0;
    if (!Allocate(w, h, ax, ay)) {
        // Stays set until Clear. The failure itself is not cached, so the same request tries
        // again.
        overflowed_ = true;
        return nullptr;
    }
    AtlasGlyph g;
    g.rect = {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(w),
              static_cast<float>(h)};
    g.left = x0;
    // Turns y down into y up: a y0 of -20 means the top edge is 20 pixels above the baseline.
    g.top = -y0;
    g.width = w;
    g.height = h;
    auto pixels = texture_.Pixels();
    const int size = texture_.Width();
    // Atlas rows go up; bitmap rows go down, so the glyph's top row lands highest.
    for (int row = 0; row < h; ++row) {
        Rgba8* dst = &pixels[static_cast<size_t>(ay + h - 1 - row) * size + ax];
        for (int x = 0; x < w; ++x)
            dst[x] = {255, 255, 255, bitmap[static_cast<size_t>(row) * w + x]};
    }
    return &glyphs_.emplace(key, g).first->second;
}

const TextureRect* GlyphAtlas::FindPicture(const Texture& picture) {
    const int w = picture.Width(), h = picture.Height();
    // Returns null without raising overflowed_, since clearing the atlas would not change the
    // answer.
    if (w > kMaxPicture || h > kMaxPicture) return nullptr;
    auto it = pictures_.find(picture.Id());
    if (it != pictures_.end() && it->second.version == picture.Version() &&
        it->second.rect.width == static_cast<float>(w) &&
        it->second.rect.height == static_cast<float>(h))
        return &it->second.rect;
    int ax = 0, ay = 0;
    // A picture whose size changed fails this test and gets a new place; its old pixels keep their
    // room until Clear.
    if (it != pictures_.end() && it->second.rect.width == static_cast<float>(w) &&
        it->second.rect.height == static_cast<float>(h)) {
        // Changed pixels, same size: written again where they were.
        ax = static_cast<int>(it->second.rect.x) - 1;
        ay = static_cast<int>(it->second.rect.y) - 1;
        MarkDirty(ay, std::min(texture_.Height(), ay + h + 2));
    } else if (!Allocate(w + 2, h + 2, ax, ay)) {
        overflowed_ = true;
        return nullptr;
    }
    // A one-pixel frame repeats the edge pixels, so filtering at the picture's edge reads the
    // picture and never its neighbours (as a clamped texture of its own would).
    auto pixels = texture_.Pixels();
    const auto source = picture.Pixels();
    const int size = texture_.Width();
    for (int y = -1; y <= h; ++y) {
        const int sy = std::clamp(y, 0, h - 1);
        // Points at the picture's own first column, so x = -1 writes the left frame. Rows are
        // copied in their stored order, without the flip that glyph bitmaps need.
        Rgba8* dst = &pixels[static_cast<size_t>(ay + 1 + y) * size + ax + 1];
        const Rgba8* src = &source[static_cast<size_t>(sy) * w];
        for (int x = -1; x <= w; ++x) dst[x] = src[std::clamp(x, 0, w - 1)];
    }
    // Creates the entry or overwrites the old one, so the next call with the same version and size
    // is a plain lookup.
    Picture& entry = pictures_[picture.Id()];
    entry.rect = {static_cast<float>(ax + 1), static_cast<float>(ay + 1), static_cast<float>(w),
                  static_cast<float>(h)};
    entry.version = picture.Version();
    return &entry.rect;
}

}  // namespace sd
