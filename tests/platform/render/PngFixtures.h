#pragma once
#include <csetjmp>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace sd {

// A PNG file described at the level of the format, so the decoder's tests can make every
// colour type, bit depth and interlacing that libpng writes.
struct PngFixture {
    uint32_t width = 1;
    uint32_t height = 1;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::vector<uint8_t>> rows;  // packed samples as stored, top row first
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS for palette images
    bool greyTransparent = false;       // tRNS for grey images: this grey is transparent
    uint16_t transparentGrey = 0;
};

inline std::vector<uint8_t> WritePngFixture(const PngFixture& fixture) {
    struct Sink {
        static void Write(png_structp png, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
            out->insert(out->end(), data, data + length);
        }
        static void Flush(png_structp) {}
    };
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows;
    for (const auto& row : fixture.rows) rows.push_back(const_cast<png_bytep>(row.data()));

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("fixture PNG could not be written");
    }
    png_set_write_fn(png, &out, &Sink::Write, &Sink::Flush);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty()) {
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    }
    if (!fixture.paletteAlpha.empty()) {
        png_set_tRNS(png, info, fixture.paletteAlpha.data(),
                     static_cast<int>(fixture.paletteAlpha.size()), nullptr);
    }
    if (fixture.greyTransparent) {
        png_color_16 grey{};
        grey.gray = fixture.transparentGrey;
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    // 16-bit samples are given big-endian, as the file stores them.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace sd
