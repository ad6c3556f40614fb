/*
 * Pins down how textures convert between bytes and float channels, and which sizes, coordinates
 * and sprite rectangles they refuse. Bytes must survive a trip through floats unchanged, while
 * floats written from outside are clamped and rounded.
 */
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace sd {
namespace {

TEST(Texture, NewTextureIsTwoByTwoTransparentBlack) {
    Texture texture;
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.Height(), 2);
    for (const Rgba8& pixel : texture.Pixels()) EXPECT_EQ(pixel, Rgba8{});
}

TEST(Texture, EveryByteValueReadsBackExactlyThroughFloatChannels) {
    // Level maps scale channels by 255 and compare, or truncate, the result.
    Texture texture(256, 1);
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<uint8_t>(v);
        texture.SetRgba8(v, 0, {b, b, b, b});
    }
    for (int v = 0; v < 256; ++v) {
        const Color c = texture.GetPixel(v, 0);
        EXPECT_EQ(c.r * 255.0f, static_cast<float>(v));
        // Truncation is the stricter check: a product even slightly below v would come out as v -
        // 1.
        EXPECT_EQ(static_cast<int>(c.a * 255.0f), v);
        texture.SetPixel(v, 0, c);
        EXPECT_EQ(texture.GetRgba8(v, 0).g, v);
    }
}

TEST(Texture, SetPixelClampsAndRounds) {
    Texture texture;
    texture.SetPixel(0, 0, Color(-1.0f, 2.0f, 0.5f, 0.6f));
    // -1 clamps to 0 and 2 to 255; 0.5 x 255 = 127.5 rounds up to 128, and 0.6 x 255 gives 153.
    EXPECT_EQ(texture.GetRgba8(0, 0), (Rgba8{0, 255, 128, 153}));
}

TEST(Texture, OutOfRangeAccessAndBadSizesThrow) {
    Texture texture(3, 2);
    EXPECT_THROW(texture.GetPixel(3, 0), std::out_of_range);
    EXPECT_THROW(texture.GetPixel(0, 2), std::out_of_range);
    EXPECT_THROW(texture.SetPixel(-1, 0, Color::Red()), std::out_of_range);
    EXPECT_THROW(Texture(0, 4), std::invalid_argument);
    EXPECT_THROW(Texture(4097, 1), std::invalid_argument);
    // A 2 x 2 texture needs four pixels and gets three. The width checked next shows that the
    // refused call left the old size in place.
    EXPECT_THROW(texture.Assign(2, 2, std::vector<Rgba8>(3)), std::invalid_argument);
    EXPECT_EQ(texture.Width(), 3);
}

TEST(Sprite, CoversARectangleOfItsTexture) {
    auto texture = std::make_shared<Texture>(200, 100);
    Sprite whole = Sprite::Create(texture, {0, 0, 200, 100});
    EXPECT_EQ(whole.pivot, Vector2(0.5f, 0.5f));
    // 200 x 100 pixels become 2 x 1 units, so the default is 100 pixels to a unit.
    EXPECT_EQ(whole.WorldSize(), Vector2(2.0f, 1.0f));

    EXPECT_THROW(Sprite::Create(nullptr, {0, 0, 1, 1}), std::invalid_argument);
    // 150 + 51 reaches column 201 of a texture 200 wide.
    EXPECT_THROW(Sprite::Create(texture, {150, 0, 51, 100}), std::invalid_argument);
    EXPECT_THROW(Sprite::Create(texture, {0, 0, 0, 100}), std::invalid_argument);
    EXPECT_THROW(Sprite::Create(texture, {0, 0, 10, 10}, {0.5f, 0.5f}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace sd
