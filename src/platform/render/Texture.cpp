/*
 * Stores a texture's pixels as RGBA bytes in one row-by-row array and checks sizes and coordinates
 * before touching it. Pixel access goes through IndexOf, and float colours are converted to and
 * from bytes on the way. Resizing, assigning and writing a pixel each raise version_, so a holder
 * of an earlier number can tell that the content changed.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace sd {
namespace {

void CheckSize(int width, int height) {
    if (width < 1 || height < 1 || width > Texture::kMaxSize || height > Texture::kMaxSize) {
        throw std::invalid_argument("texture size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is outside 1 .. " +
                                    std::to_string(Texture::kMaxSize));
    }
}

// Clamps to 0 .. 1, then rounds to the nearest step: 0.5 gives 127.5 and becomes 128. Rounding
// also brings a byte read through ToChannel back unchanged, where truncation could lose a step.
uint8_t ToByte(float channel) {
    // NaN fails both comparisons and becomes 0.
    if (!(channel > 0.0f)) return 0;
    if (!(channel < 1.0f)) return 255;
    return static_cast<uint8_t>(std::lround(channel * 255.0f));
}

float ToChannel(uint8_t value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

uint64_t Texture::NextId() {
    // Atomic, so calls from several threads still get distinct numbers.
    static std::atomic<uint64_t> next{1};
    return next++;
}

Texture::Texture() : pixels_(4) {}

Texture::Texture(const Texture& other)
    : width_(other.width_), height_(other.height_), name_(other.name_), pixels_(other.pixels_) {}

Texture& Texture::operator=(const Texture& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        name_ = other.name_;
        pixels_ = other.pixels_;
        // The target counts on from its own version instead of taking the source's, which might
        // equal one already seen.
        ++version_;
    }
    return *this;
}

Texture::Texture(int width, int height) { Resize(width, height); }

void Texture::Resize(int width, int height) {
    CheckSize(width, height);
    // Earlier pixels are discarded, even when the size stays the same.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgba8{});
    width_ = width;
    height_ = height;
    ++version_;
}

void Texture::Assign(int width, int height, std::vector<Rgba8> pixels) {
    CheckSize(width, height);
    // Checked before any member changes, so a mismatch leaves the texture as it was.
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("texture pixels do not match the size " +
                                    std::to_string(width) + " x " + std::to_string(height));
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    ++version_;
}

std::size_t Texture::IndexOf(int x, int y) const {
    // An x equal to the width would otherwise land in the next row. In a texture 4 wide, (1, 2)
    // maps to 2 * 4 + 1 = 9.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(width_) + " x " +
                                std::to_string(height_) + " texture '" + name_ + "'");
    }
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
}

Color Texture::GetPixel(int x, int y) const {
    const Rgba8 p = pixels_[IndexOf(x, y)];
    return {ToChannel(p.r), ToChannel(p.g), ToChannel(p.b), ToChannel(p.a)};
}

Rgba8 Texture::GetRgba8(int x, int y) const { return pixels_[IndexOf(x, y)]; }

void Texture::SetPixel(int x, int y, Color color) {
    // A bad coordinate throws here, before the version is raised.
    pixels_[IndexOf(x, y)] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    ++version_;
}

void Texture::SetRgba8(int x, int y, Rgba8 color) {
    pixels_[IndexOf(x, y)] = color;
    ++version_;
}

}  // namespace sd
