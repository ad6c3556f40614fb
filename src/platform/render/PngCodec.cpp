#include "platform/render/PngCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

#include <png.h>

namespace sd {
namespace {

// libpng reports errors by longjmp. Nothing with a destructor may live in the frames that
// the jump skips, so everything the decoder owns sits in this state, which outlives the
// jump, and messages go into a plain buffer.
struct DecodeState {
    std::span<const uint8_t> bytes;
    std::size_t offset = 0;
    char error[256] = {};
    std::vector<Rgba8> pixels;
    std::vector<png_bytep> rows;
    int width = 0;
    int height = 0;
};

struct EncodeState {
    std::vector<uint8_t> out;
    char error[256] = {};
    std::vector<png_bytep> rows;
};

constexpr std::size_t kSignatureBytes = 8;
// Ancillary chunks are small; a larger one is a sign of a crafted file.
constexpr png_alloc_size_t kMaxChunkBytes = 8u * 1024u * 1024u;
// A PNG of the largest accepted size, stored without compression, is about 64 MiB.
constexpr std::uintmax_t kMaxFileBytes = 128u * 1024u * 1024u;

void SetMessage(char (&buffer)[256], const char* message) {
    std::snprintf(buffer, sizeof buffer, "%s", message != nullptr ? message : "unknown PNG error");
}

[[noreturn]] void OnDecodeError(png_structp png, png_const_charp message) {
    SetMessage(static_cast<DecodeState*>(png_get_error_ptr(png))->error, message);
    png_longjmp(png, 1);
}

[[noreturn]] void OnEncodeError(png_structp png, png_const_charp message) {
    SetMessage(static_cast<EncodeState*>(png_get_error_ptr(png))->error, message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {
    // Warnings (an unusual colour profile, a damaged ancillary chunk) do not stop a decode.
}

void OnRead(png_structp png, png_bytep out, png_size_t length) {
    auto& state = *static_cast<DecodeState*>(png_get_io_ptr(png));
    if (length > state.bytes.size() - state.offset) png_error(png, "the PNG data is truncated");
    std::memcpy(out, state.bytes.data() + state.offset, length);
    state.offset += length;
}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto& state = *static_cast<EncodeState*>(png_get_io_ptr(png));
    bool written = true;
    try {
        state.out.insert(state.out.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        written = false;  // no exception may cross libpng's frames
    }
    if (!written) png_error(png, "out of memory while encoding");
}

void OnFlush(png_structp) {}

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::string TooLargeMessage(uint32_t width, uint32_t height) {
    return "the image is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, larger than the " + std::to_string(Texture::kMaxSize) + " x " +
           std::to_string(Texture::kMaxSize) + " accepted";
}

// Runs the whole decode under one setjmp. Returns false with state.error set on failure.
bool Decode(png_structp png, png_infop info, DecodeState& state) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &state, OnRead);
    png_set_sig_bytes(png, static_cast<int>(kSignatureBytes));
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // Text, profiles and the like are never used; skipping them keeps their parsers out of
    // reach of untrusted files.
    static const png_byte kIgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks,
                                static_cast<int>(sizeof kIgnoredChunks / 5));

    // Reads the chunks up to the first image data: the header, palette and transparency.
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (width > static_cast<png_uint_32>(Texture::kMaxSize) ||
        height > static_cast<png_uint_32>(Texture::kMaxSize)) {
        SetMessage(state.error, TooLargeMessage(width, height).c_str());
        return false;
    }

    // Palette, low bit depths and transparency chunks become plain channels.
    png_set_expand(png);
#ifdef PNG_READ_SCALE_16_TO_8_SUPPORTED
    png_set_scale_16(png);  // rounds, so 16-bit v * 257 reads back as v
#else
    png_set_strip_16(png);
#endif
    png_set_gray_to_rgb(png);
    const bool hasAlpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    (void)passes;  // png_read_image runs every pass itself
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4u) {
        SetMessage(state.error, "the image does not convert to 8-bit RGBA");
        return false;
    }

    const std::size_t w = width;
    const std::size_t h = height;
    state.pixels.resize(w * h);
    state.rows.resize(h);
    // PNG stores the top row first; ours is the bottom row.
    for (std::size_t row = 0; row < h; ++row) {
        state.rows[row] = reinterpret_cast<png_bytep>(state.pixels.data() + (h - 1 - row) * w);
    }
    png_read_image(png, state.rows.data());
    // Reading to the end checks the remaining chunks, so a cut-off file is an error.
    png_read_end(png, nullptr);
    state.width = static_cast<int>(width);
    state.height = static_cast<int>(height);
    return true;
}

bool Encode(png_structp png, png_infop info, const Texture& texture, const PngOptions& options,
            EncodeState& state) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &state, OnWrite, OnFlush);
    if (options.compression >= 0) png_set_compression_level(png, options.compression);
    const auto width = static_cast<png_uint_32>(texture.Width());
    const auto height = static_cast<png_uint_32>(texture.Height());
    png_set_IHDR(png, info, width, height, 8,
                 options.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows stay RGBA in memory; libpng drops the fourth byte of each pixel.
    if (options.opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, state.rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool LoadImage(Texture& texture, std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string message) {
        if (error != nullptr) *error = std::move(message);
        return false;
    };
    if (bytes.size() < kSignatureBytes || png_sig_cmp(bytes.data(), 0, kSignatureBytes) != 0) {
        return fail("not a PNG image (the PNG signature is missing)");
    }

    // The header chunk must come first; its size is refused here before libpng even starts.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        const uint32_t width = ReadBigEndian32(bytes.data() + 16);
        const uint32_t height = ReadBigEndian32(bytes.data() + 20);
        if (width > static_cast<uint32_t>(Texture::kMaxSize) ||
            height > static_cast<uint32_t>(Texture::kMaxSize)) {
            return fail(TooLargeMessage(width, height));
        }
    }

    DecodeState state;
    state.bytes = bytes;
    state.offset = kSignatureBytes;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnDecodeError, OnWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail("could not start the PNG decoder");
    }
    bool decoded = false;
    try {
        decoded = Decode(png, info, state);
    } catch (const std::bad_alloc&) {
        SetMessage(state.error, "out of memory while decoding");
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) return fail(state.error);

    texture.Assign(state.width, state.height, std::move(state.pixels));
    return true;
}

Texture LoadTextureFile(const std::filesystem::path& path) {
    auto fail = [&](const std::string& why) {
        return std::runtime_error("texture file '" + path.string() + "': " + why);
    };
    std::error_code code;
    const auto size = std::filesystem::file_size(path, code);
    if (code) throw fail("cannot be read: " + code.message());
    if (size > kMaxFileBytes) throw fail("is too large for an accepted PNG");

    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()))) {
        throw fail("cannot be read");
    }

    Texture texture;
    std::string error;
    if (!LoadImage(texture, bytes, &error)) throw fail(error);
    texture.SetName(path.stem().string());
    return texture;
}

std::vector<uint8_t> EncodePng(const Texture& texture, const PngOptions& options) {
    EncodeState state;
    const auto w = static_cast<std::size_t>(texture.Width());
    const auto h = static_cast<std::size_t>(texture.Height());
    // libpng only reads the rows, but takes them as non-const.
    auto* pixels = const_cast<Rgba8*>(texture.Pixels().data());
    state.rows.resize(h);
    for (std::size_t row = 0; row < h; ++row) {
        state.rows[row] = reinterpret_cast<png_bytep>(pixels + (h - 1 - row) * w);
    }
    state.out.reserve(w * h * 4 / 2 + 1024);

    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnEncodeError, OnWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("could not start the PNG encoder");
    }
    const bool encoded = Encode(png, info, texture, options, state);
    png_destroy_write_struct(&png, &info);
    if (!encoded) {
        throw std::runtime_error(std::string("PNG encoding of texture '") + texture.Name() +
                                 "' failed: " + state.error);
    }
    return std::move(state.out);
}

}  // namespace sd
