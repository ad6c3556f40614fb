#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace sd {

// Decodes PNG bytes into `texture`, resizing it to the image. The bytes may come from
// anywhere (the ad feed): images over Texture::kMaxSize a side are refused from their
// header alone, before any pixel is decoded. Every colour type and bit depth is accepted
// and converted to 8-bit RGBA (no gamma correction, so stored values read back as they
// are). On failure the texture is left as it was, false is returned and *error, when
// given, says why.
bool LoadImage(Texture& texture, std::span<const uint8_t> bytes, std::string* error = nullptr);

// Reads a PNG file into a texture named after the file's base name without its extension.
// Throws std::runtime_error naming the file when it is missing, unreadable or not a whole PNG.
Texture LoadTextureFile(const std::filesystem::path& path);

// How a PNG is written: `opaque` leaves the alpha channel out (8-bit RGB); `compression` is
// zlib's level, 0 to 9 (-1: zlib's default).
struct PngOptions {
    bool opaque = false;
    int compression = -1;
};

// The texture as an 8-bit RGBA (or, opaque, RGB) PNG, top row first, as PNG stores images.
// Throws std::runtime_error if encoding fails.
std::vector<uint8_t> EncodePng(const Texture& texture, const PngOptions& options = {});

}  // namespace sd
