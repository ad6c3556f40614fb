#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace sd {

// One TrueType face, read from its file's bytes. Sizes are em sizes in pixels: a 28-pixel
// font has an em square 28 pixels tall, as designers size type.
class FontFace {
public:
    // Throws std::runtime_error naming the file when it cannot be read or is not a font.
    static std::shared_ptr<FontFace> Load(const std::string& path);
    FontFace(std::vector<uint8_t> bytes, std::string name);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Name() const { return name_; }
    // The face's glyph for a code point; 0 (the missing-glyph box) when it has none.
    int GlyphIndex(uint32_t codepoint) const;
    // Pixels: above the baseline, below it (negative) and between lines, at this size.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    float LineHeight(float pixelSize) const;  // ascent - descent + line gap
    float Advance(int glyph, float pixelSize) const;
    float Kerning(int left, int right, float pixelSize) const;
    // An 8-bit coverage bitmap of a glyph, rows from the top; `x0`, `y0` place its top-left
    // corner from the pen on the baseline (y down). Empty for a blank glyph (a space).
    std::vector<uint8_t> Rasterize(int glyph, float pixelSize, int& width, int& height, int& x0,
                                   int& y0) const;

private:
    struct Info;
    std::vector<uint8_t> bytes_;
    std::string name_;
    std::unique_ptr<Info> info_;
};

// The faces the interface uses.
struct UiFonts {
    std::shared_ptr<FontFace> regular;
    std::shared_ptr<FontFace> bold;

    const FontFace& Face(bool isBold) const { return isBold && bold ? *bold : *regular; }
    // DejaVu Sans and DejaVu Sans Bold from `folder` (default: the system's DejaVu folder,
    // or SD_FONT_DIR when set). Throws std::runtime_error saying which package to install.
    static UiFonts LoadDejaVu(const std::string& folder = "");
    // What the game draws with: LoadDejaVu(), else the copy the game ships in `shippedFolder`,
    // else the bold face compiled into the program for every text; a warning says which copy
    // when it is not the system's. Never throws: the error screen needs text too.
    static UiFonts LoadForGame(const std::string& shippedFolder);
    // The bold face compiled into the program, as both faces.
    static UiFonts Builtin();
};

// A glyph as placed in the atlas: its rectangle there (atlas pixels, y up) and where its
// bitmap sits from the pen (pixels, y up: `top` is above the baseline).
struct AtlasGlyph {
    TextureRect rect;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Glyph bitmaps of every face and size in one texture, white with the coverage as alpha, and
// copies of small pictures, so text, plain shapes and most sprites draw from one texture. A corner
// of it holds a disc whose quarters round the corners of panels. Shelves fill from the bottom; when
// the texture is full the caller clears it between frames and the glyphs are drawn again.
class GlyphAtlas {
public:
    static constexpr int kDiscRadius = 32;     // atlas pixels
    static constexpr int kMaxPixelSize = 160;  // larger text is drawn from glyphs of this size

    explicit GlyphAtlas(int size = 1024);

    // The glyph at this size, rasterised on first use; null when the atlas has no room left.
    const AtlasGlyph* Find(const FontFace& face, int glyph, int pixelSize);
    // Where a small picture's pixels are in the atlas (atlas pixels), copied on first use and
    // again when they change; null for one larger than kMaxPicture or when there is no room.
    // Pictures drawn from here share the batch's one texture, so a screen of buttons, icons
    // and text is a few draws instead of one per change of texture.
    const TextureRect* FindPicture(const Texture& picture);
    static constexpr int kMaxPicture = 256;  // pixels a side
    // Drops every glyph (keeps the disc).
    void Clear();
    // Twice the size, empty; false when it is at kMaxAtlasSize already.
    bool Grow();
    static constexpr int kMaxAtlasSize = 4096;  // pixels a side
    bool Overflowed() const { return overflowed_; }

    const Texture& GetTexture() const { return texture_; }
    // The rows changed since the last call (empty when none): what to upload again.
    bool TakeDirtyRows(int& firstRow, int& rowCount);
    // The disc's square (atlas pixels) and a point inside it that is fully covered: the
    // centre of a texel, so that a plain shape reads that one texel however it is sampled.
    TextureRect Disc() const { return {0, 0, 2.0f * kDiscRadius, 2.0f * kDiscRadius}; }
    Vector2 SolidPoint() const {
        return {static_cast<float>(kDiscRadius) + 0.5f, static_cast<float>(kDiscRadius) + 0.5f};
    }

private:
    struct Key {
        const FontFace* face;
        int glyph;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.face) ^ (static_cast<size_t>(k.glyph) * 0x9E3779B1u) ^
                   (static_cast<size_t>(k.size) << 40);
        }
    };
    struct Picture {
        TextureRect rect;
        uint64_t version = 0;
    };
    void DrawDisc();
    void MarkDirty(int y0, int y1);
    bool Allocate(int w, int h, int& x, int& y);

    Texture texture_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    std::unordered_map<uint64_t, Picture> pictures_;  // by texture id
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyFrom_ = 0, dirtyTo_ = 0;  // rows [from, to)
    bool overflowed_ = false;
};

}  // namespace sd
