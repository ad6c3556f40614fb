#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace sd {

class Texture;
class RenderTexture;

// One corner of a triangle of the interface: screen pixels (y up), texture coordinates
// (0..1, v up) and a straight-alpha colour.
struct UiVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// What a draw samples: a texture, a camera's render texture, or (both null) the glyph atlas,
// which also holds the white shapes of plain rectangles.
struct UiTextureKey {
    const Texture* texture = nullptr;
    const RenderTexture* target = nullptr;
    bool IsAtlas() const { return !texture && !target; }
    constexpr bool operator==(const UiTextureKey&) const = default;
};

// A run of indices drawn with one texture.
struct UiDrawCall {
    UiTextureKey texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// The triangles of one interface frame in drawing order, cut into one draw call per change of
// texture. Built without GL; the window's renderer draws it.
class UiBatch {
public:
    void Clear();
    // Later shapes sample this texture; a change starts a new draw call.
    void SetTexture(const UiTextureKey& key);
    // An axis-aligned quad; `uv` in texture coordinates. Nothing for an empty rectangle.
    void AddQuad(const UiRect& screen, const UiRect& uv, Color color);
    // The part of that quad inside `clip`, its texture coordinates cut to match.
    void AddQuadClipped(const UiRect& screen, const UiRect& uv, Color color, const UiRect& clip);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    // A rectangle whose colour goes from `top` at its upper edge to `bottom` at its lower one.
    void AddVerticalGradient(const UiRect& screen, const UiRect& uv, Color top, Color bottom);
    // Turns the vertices from `firstVertex` on about `centre` (screen pixels), counter-clockwise
    // by `degrees`: an element turned on screen turns with all that is drawn on it.
    void Turn(size_t firstVertex, Vector2 centre, float degrees);
    size_t VertexCount() const { return vertices_.size(); }

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<UiDrawCall>& Calls() const { return calls_; }

    static UiVertex Vertex(Vector2 position, Vector2 uv, Color color);

private:
    UiDrawCall& Current();
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiDrawCall> calls_;
    UiTextureKey texture_;
};

}  // namespace sd
