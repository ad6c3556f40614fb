/*
 * Tests PNG decoding, encoding and file loading against images whose pixels are known. Small
 * builders describe a PNG as raw rows, WritePngFixture turns that into file bytes, and LoadImage
 * must give back the expected RGBA pixels. Files list the top row first while a texture's row 0 is
 * the bottom, so much of the checking turns on that flip. Failing input is tried on a marked
 * texture, which must come out with its size, name and marked pixel as before.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/render/PngCodec.h"
#include "platform/render/PngFixtures.h"
#include "platform/render/Texture.h"

namespace sd {
namespace {

using Bytes = std::vector<uint8_t>;

// A texture as a failed decode must leave it: default size, a marked pixel and a name.
Texture MarkedTexture() {
    Texture texture;
    texture.SetName("keep");
    texture.SetRgba8(1, 0, {1, 2, 3, 4});
    return texture;
}

// The expected values are those set by MarkedTexture, so the two functions must change together.
void ExpectUnchanged(const Texture& texture) {
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.Height(), 2);
    EXPECT_EQ(texture.Name(), "keep");
    EXPECT_EQ(texture.GetRgba8(1, 0), (Rgba8{1, 2, 3, 4}));
}

// Pixels of a decoded texture listed top row first, the way an image is read on paper.
std::vector<Rgba8> TopRowFirst(const Texture& texture) {
    std::vector<Rgba8> pixels;
    // Row 0 is the bottom of the image, so counting down from the last row gives the order in
    // which a PNG stores its rows.
    for (int y = texture.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < texture.Width(); ++x) pixels.push_back(texture.GetRgba8(x, y));
    }
    return pixels;
}

// PNG stores 16-bit samples high byte first, whatever the machine's own byte order: 0x1234 becomes
// 0x12, 0x34.
Bytes Be16(std::initializer_list<uint16_t> samples) {
    Bytes out;
    for (uint16_t s : samples) {
        out.push_back(static_cast<uint8_t>(s >> 8));
        out.push_back(static_cast<uint8_t>(s & 0xFF));
    }
    return out;
}

// Each row holds the bytes as the file stores them before filtering and compression, top row
// first. Below 8 bits per pixel several pixels share a byte, so a row's length depends on width,
// colour type and depth together.
PngFixture Png(uint32_t width, uint32_t height, int colorType, int bitDepth,
               std::vector<Bytes> rows) {
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colorType = colorType;
    fixture.bitDepth = bitDepth;
    fixture.rows = std::move(rows);
    return fixture;
}

// The alpha list may be shorter than the palette; entries past its end are opaque. With alpha {0,
// 128}, entry 2 decodes with alpha 255.
PngFixture WithPalette(PngFixture fixture, std::vector<png_color> palette, Bytes alpha = {}) {
    fixture.palette = std::move(palette);
    fixture.paletteAlpha = std::move(alpha);
    return fixture;
}

// Pixels of exactly this grey decode with alpha 0 and others stay opaque. The flag is separate
// from the value because 0 is itself a valid grey.
PngFixture WithTransparentGrey(PngFixture fixture, uint16_t grey) {
    fixture.greyTransparent = true;
    fixture.transparentGrey = grey;
    return fixture;
}

struct DecodeCase {
    const char* name;
    PngFixture fixture;
    std::vector<Rgba8> expected;  // top row first
};

std::vector<DecodeCase> DecodeCases() {
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}};
    // Packed pixels start at the high bits of a byte: 0b10100000 at 1 bit holds 1, 0, 1 and then
    // padding, and 0b00011000 at 2 bits holds the indices 0, 1, 2 and padding. The 16-bit samples
    // are multiples of 257, which repeat one byte twice (153 * 257 = 0x9999), so their 8-bit
    // results are exact.
    return {
        {"rgba 8-bit keeps every channel",
         Png(2, 2, PNG_COLOR_TYPE_RGBA, 8,
             {{10, 20, 30, 40, 50, 60, 70, 80}, {90, 100, 110, 120, 130, 140, 150, 160}}),
         {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, {130, 140, 150, 160}}},
        {"rgb 8-bit gets opaque alpha",
         Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 250, 251, 252}}),
         {{1, 2, 3, 255}, {250, 251, 252, 255}}},
        {"grey 8-bit spreads to rgb",
         Png(3, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 153, 255}}),
         {{0, 0, 0, 255}, {153, 153, 153, 255}, {255, 255, 255, 255}}},
        {"grey with alpha",
         Png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{77, 0, 78, 200}}),
         {{77, 77, 77, 0}, {78, 78, 78, 200}}},
        {"grey 1-bit expands to 0 and 255",
         Png(3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0b10100000}}),
         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
        {"grey with a transparent grey value",
         WithTransparentGrey(Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{5, 6}}), 5),
         {{5, 5, 5, 0}, {6, 6, 6, 255}}},
        {"palette 8-bit without transparency",
         WithPalette(Png(4, 1, PNG_COLOR_TYPE_PALETTE, 8, {{3, 2, 1, 0}}), palette),
         {{9, 8, 7, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}},
        {"palette 2-bit with partial transparency",
         WithPalette(Png(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0b00011000}}), palette, {0, 128}),
         {{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}}},
        {"rgb 16-bit rounds to 8-bit",
         Png(1, 1, PNG_COLOR_TYPE_RGB, 16, {Be16({0xFFFF, 153 * 257, 0})}),
         {{255, 153, 0, 255}}},
        {"rgba 16-bit rounds to 8-bit",
         Png(1, 1, PNG_COLOR_TYPE_RGBA, 16, {Be16({1 * 257, 2 * 257, 3 * 257, 254 * 257})}),
         {{1, 2, 3, 254}}},
        {"grey 16-bit",
         Png(1, 1, PNG_COLOR_TYPE_GRAY, 16, {Be16({60 * 257})}),
         {{60, 60, 60, 255}}},
    };
}

TEST(PngDecode, ColourTypesAndDepthsBecomeRgba8TopRowLast) {
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        Texture texture;
        std::string error;
        // A failed decode ends the whole test here, since the size and pixel checks below would
        // mean nothing.
        ASSERT_TRUE(LoadImage(texture, WritePngFixture(c.fixture), &error)) << error;
        EXPECT_EQ(texture.Width(), static_cast<int>(c.fixture.width));
        EXPECT_EQ(texture.Height(), static_cast<int>(c.fixture.height));
        EXPECT_EQ(TopRowFirst(texture), c.expected);
    }
}

TEST(PngDecode, RowZeroIsTheBottomRowOfTheImage) {
    // Top row red, bottom row blue, as written to the file.
    PngFixture fixture = Png(1, 2, PNG_COLOR_TYPE_RGB, 8, {{255, 0, 0}, {0, 0, 255}});
    Texture texture;
    ASSERT_TRUE(LoadImage(texture, WritePngFixture(fixture)));
    // Reads the texture directly instead of through TopRowFirst, so the row order is pinned down
    // without relying on that helper.
    EXPECT_EQ(texture.GetPixel(0, 0), Color::Blue());
    EXPECT_EQ(texture.GetPixel(0, 1), Color::Red());
}

TEST(PngDecode, InterlacedImageMatchesTheSameImageNonInterlaced) {
    // 13 x 11 is large enough that every Adam7 pass holds pixels.
    PngFixture plain = Png(13, 11, PNG_COLOR_TYPE_RGBA, 8, {});
    for (uint32_t y = 0; y < plain.height; ++y) {
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < plain.width; ++x) {
            // Nothing wraps at this size: the largest values are 12 * 19 = 228, 10 * 23 = 230, 12
            // * 10 = 120 and 255. Red tells the column and green the row, so a pixel put in the
            // wrong place shows up.
            row.insert(row.end(), {static_cast<uint8_t>(x * 19), static_cast<uint8_t>(y * 23),
                                   static_cast<uint8_t>(x * y), static_cast<uint8_t>(255 - x)});
        }
        plain.rows.push_back(row);
    }
    // Copied only once the rows are filled, so the two fixtures differ in nothing but the
    // interlace flag.
    PngFixture interlaced = plain;
    interlaced.interlaced = true;
    Texture a;
    Texture b;
    ASSERT_TRUE(LoadImage(a, WritePngFixture(plain)));
    ASSERT_TRUE(LoadImage(b, WritePngFixture(interlaced)));
    // Without this, a fixture writer that ignored the flag would let the comparison below pass on
    // two identical files.
    EXPECT_NE(WritePngFixture(plain), WritePngFixture(interlaced));
    EXPECT_EQ(TopRowFirst(a), TopRowFirst(b));
    EXPECT_EQ(a.GetRgba8(12, 0), (Rgba8{228, 230, 120, 243}));  // bottom-right: x 12, y 10
}

TEST(PngEncode, RoundTripKeepsEveryPixelAndWritesTheTopRowFirst) {
    Texture texture(256, 3);
    for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<uint8_t>(x);
        // Every byte value passes through each channel of this row. Pixel 0 is green 255 with
        // alpha 0, so colour under full transparency must survive as well.
        texture.SetRgba8(x, 0, {v, static_cast<uint8_t>(255 - v), v, v});
        texture.SetRgba8(x, 2, {0, 0, 0, 255});
    }
    const Bytes png = EncodePng(texture);

    Texture decoded;
    ASSERT_TRUE(LoadImage(decoded, png));
    ASSERT_EQ(decoded.Width(), 256);
    ASSERT_EQ(decoded.Height(), 3);
    // This form of std::equal takes no end for the second range, so the size checks above must
    // come first.
    EXPECT_TRUE(
        std::equal(decoded.Pixels().begin(), decoded.Pixels().end(), texture.Pixels().begin()));
    // Read independently of our decoder: the file's first row is the texture's top row.
    png_image image{};
    // libpng wants the struct zeroed and its version set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    // The format must be chosen after the header is read and before PNG_IMAGE_SIZE, which depends
    // on it: 256 * 3 * 4 = 3072 bytes here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> raw(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, raw.data(), 0, nullptr));
    // Eight bytes are the first two pixels. Opaque black was written only to y = 2, the texture's
    // top row; row 0 would begin 0, 255, 0, 0.
    EXPECT_EQ((std::vector<uint8_t>(raw.begin(), raw.begin() + 8)),
              (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}));
}

// Takes the highest byte first: 4097 is 0x1001 and becomes 0, 0, 16, 1. The shift must be signed,
// or the loop condition would always hold.
void AppendBigEndian32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A file holding only a signature, a header chunk claiming the given size and an end chunk:
// no pixel data at all, so only a decoder that refuses it from the header says "larger".
Bytes HeaderOnlyPng(uint32_t width, uint32_t height) {
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
    // A chunk is its length, type, data and checksum. The length counts the data alone, while the
    // checksum covers type and data, which is why those two are joined first.
    auto chunk = [&](const char* type, const Bytes& data) {
        Bytes typeAndData(type, type + 4);
        typeAndData.insert(typeAndData.end(), data.begin(), data.end());
        AppendBigEndian32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), typeAndData.begin(), typeAndData.end());
        AppendBigEndian32(out, static_cast<uint32_t>(crc32(0, typeAndData.data(),
                                                           static_cast<uInt>(typeAndData.size()))));
    };
    Bytes header;
    AppendBigEndian32(header, width);
    AppendBigEndian32(header, height);
    // Bit depth, colour type, compression, filter and interlace methods, which bring the header to
    // the 13 bytes the format demands.
    header.insert(header.end(), {8, PNG_COLOR_TYPE_RGBA, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IEND", {});
    return out;
}

TEST(PngDecode, BadBytesFailAndLeaveTheTextureAsItWas) {
    Texture noisy(16, 16);
    for (int i = 0; i < 256; ++i) {
        // As 97 is odd, the 256 products are all different modulo 256, so no two pixels are alike:
        // i = 3 gives 291 - 256 = 35.
        const auto v = static_cast<uint8_t>(i * 97);
        noisy.SetRgba8(i % 16, i / 16, {v, static_cast<uint8_t>(v ^ 0x33), 7, 255});
    }
    const Bytes good = EncodePng(noisy);
    auto cut = [&](std::size_t keep) { return Bytes(good.begin(), good.begin() + keep); };
    Bytes badCrc = good;
    badCrc[good.size() / 2] ^= 0x5A;  // inside the compressed pixel data

    struct Case {
        const char* name;
        Bytes bytes;
        const char* messagePart;  // "" when any message will do
    };
    // Cutting at 8 keeps just the signature, and at 20 it stops after the header's width (8 + 4 +
    // 4 + 4). An end chunk is 12 bytes: length, type and checksum with no data. The size of 1 <<
    // 30 each way makes 2^60 pixels, a product that would wrap to 0 in 32 bits and slip past a
    // limit tested that way.
    const Case cases[] = {
        {"empty", {}, "not a PNG"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG"},
        {"signature only", cut(8), "truncated"},
        {"cut inside the header", cut(20), "truncated"},
        {"cut inside the pixel data", cut(good.size() / 2), "truncated"},
        {"end chunk missing", cut(good.size() - 12), "truncated"},
        {"damaged pixel data", badCrc, ""},
        {"wider than the limit", HeaderOnlyPng(4097, 1), "larger than the 4096 x 4096"},
        {"taller than the limit", HeaderOnlyPng(1, 4097), "larger than the 4096 x 4096"},
        {"huge", HeaderOnlyPng(1u << 30, 1u << 30), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a texture spoilt by one case can't affect the next.
        Texture texture = MarkedTexture();
        std::string error;
        EXPECT_FALSE(LoadImage(texture, c.bytes, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
        ExpectUnchanged(texture);
        EXPECT_FALSE(LoadImage(texture, c.bytes, nullptr));  // no message wanted is fine too
    }
}

TEST(PngDecode, LimitSizeIsAcceptedAndHeaderOnlyFileFailsOnItsMissingData) {
    // The same header-only file at the limit gets past the size check and fails later.
    Texture texture = MarkedTexture();
    std::string error;
    EXPECT_FALSE(LoadImage(texture, HeaderOnlyPng(4096, 1), &error));
    // Only the size message is ruled out, which shows that the limit itself is allowed; the
    // wording of the later failure is left open.
    EXPECT_EQ(error.find("larger"), std::string::npos) << error;
    ExpectUnchanged(texture);

    ASSERT_TRUE(LoadImage(texture, EncodePng(Texture(4096, 1)), &error)) << error;
    EXPECT_EQ(texture.Width(), 4096);
    // LoadImage replaces size and pixels but leaves the name alone; LoadTextureFile is the one
    // that sets it.
    EXPECT_EQ(texture.Name(), "keep");
}

class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's, so two tests of this fixture don't delete each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("sd_texture_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
        std::filesystem::path path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode matters because a PNG signature contains 13, 10, which
        // text mode may alter on some platforms.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(TextureFileTest, LoadsAndNamesTheTextureAfterTheFile) {
    Texture map(3, 2);
    // The channels are all 0 or 1, which 8 bits hold exactly, so the colour can be compared for
    // equality after the round trip.
    map.SetPixel(2, 1, Color(0, 1, 1, 1));
    Texture loaded = LoadTextureFile(Write("level_03.png", EncodePng(map)));
    EXPECT_EQ(loaded.Name(), "level_03");
    EXPECT_EQ(loaded.Width(), 3);
    EXPECT_EQ(loaded.Height(), 2);
    EXPECT_EQ(loaded.GetPixel(2, 1), Color(0, 1, 1, 1));
}

TEST_F(TextureFileTest, MissingNotPngAndTruncatedFilesThrowNamingTheFile) {
    const Bytes png = EncodePng(Texture(8, 8));
    // Dropping 20 bytes removes the 12-byte end chunk and 8 bytes of the chunk before it. The
    // folder exists but can't be read as a file, so a check for existence alone would not catch
    // it.
    const std::filesystem::path paths[] = {
        dir_ / "missing.png", Write("notes.png", Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'}),
        Write("cut.png", Bytes(png.begin(), png.begin() + static_cast<long>(png.size()) - 20)),
        dir_,  // a folder
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        try {
            LoadTextureFile(path);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining paths are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sd
