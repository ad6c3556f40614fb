#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GpuSlot.h"

namespace sd {

// One pixel as stored: 8 bits a channel, 0..255.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

// An RGBA image with 8 bits a channel. Row 0 is the bottom row of the image, because
// texture coordinates grow upwards; level maps rely on it.
class Texture {
public:
    static constexpr int kMaxSize = 4096;  // pixels a side; larger images are refused

    // 2 x 2 and transparent black: what a failed decode leaves behind draws as nothing.
    Texture();
    // Transparent black; throws std::invalid_argument unless 1 <= width, height <= kMaxSize.
    Texture(int width, int height);
    // A copy is a texture of its own: it gets a new identity, so GPU caches never mix the two.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The file's base name without its extension when loaded from a file; else what was set.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Channels as 0..1; an 8-bit value v reads as exactly v / 255, so v / 255 * 255 == v.
    // Throws std::out_of_range outside the image.
    Color GetPixel(int x, int y) const;
    Rgba8 GetRgba8(int x, int y) const;
    // Channels are clamped to 0..1 and rounded to the nearest 8-bit value.
    void SetPixel(int x, int y, Color color);
    void SetRgba8(int x, int y, Rgba8 color);

    // Every pixel, row by row from the bottom row up.
    std::span<const Rgba8> Pixels() const { return pixels_; }
    // Counts as a change: whoever asks for writable pixels may write them.
    std::span<Rgba8> Pixels() {
        ++version_;
        return pixels_;
    }

    // Identity and change counter for caches of uploaded copies (the GPU's): the id is unique
    // to this object for the whole run, the version grows with every change of the pixels.
    uint64_t Id() const { return id_; }
    uint64_t Version() const { return version_; }
    mutable GpuSlot gpuSlot;  // the GPU backend's, not copied

    // New size, all pixels transparent black; the name stays. Same limits as the constructor.
    void Resize(int width, int height);
    // Takes over a whole image (rows from the bottom up); the decoder's way in.
    // Throws std::invalid_argument when the sizes do not match or are out of limits.
    void Assign(int width, int height, std::vector<Rgba8> pixels);

private:
    std::size_t IndexOf(int x, int y) const;

    static uint64_t NextId();

    uint64_t id_ = NextId();
    uint64_t version_ = 1;
    int width_ = 2;
    int height_ = 2;
    std::string name_;
    std::vector<Rgba8> pixels_;
};

}  // namespace sd
