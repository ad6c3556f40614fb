#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace sd {

// A rectangle of a texture in pixels, from its lower-left corner (row 0 is the bottom row).
struct TextureRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    constexpr bool operator==(const TextureRect&) const = default;
};

// A picture cut from a texture: which rectangle, where its pivot is, and how large it is in
// the world.
struct Sprite {
    std::shared_ptr<Texture> texture;
    TextureRect rect;
    Vector2 pivot{0.5f, 0.5f};  // fraction of the rectangle; (0, 0) is its lower-left corner
    float pixelsPerUnit = 100;  // texture pixels per world unit

    // Throws std::invalid_argument for a missing texture, a rectangle that is empty or
    // reaches outside the texture, or a scale that is not positive.
    static Sprite Create(std::shared_ptr<Texture> texture, TextureRect rect,
                         Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100) {
        if (!texture) throw std::invalid_argument("sprite without a texture");
        const bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                            rect.x + rect.width <= static_cast<float>(texture->Width()) &&
                            rect.y + rect.height <= static_cast<float>(texture->Height());
        if (!inside) {
            throw std::invalid_argument(
                "sprite rectangle lies outside the " + std::to_string(texture->Width()) + " x " +
                std::to_string(texture->Height()) + " texture '" + texture->Name() + "'");
        }
        if (!(pixelsPerUnit > 0)) {
            throw std::invalid_argument("sprite pixels per unit must be positive");
        }
        return Sprite{std::move(texture), rect, pivot, pixelsPerUnit};
    }

    // Size in world units.
    Vector2 WorldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

}  // namespace sd
