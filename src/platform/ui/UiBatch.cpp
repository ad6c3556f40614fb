/*
 * Collects the triangles of a frame into vertices, indices into them, and draw calls that each
 * cover a range of indices. Every shape appends to the first two and enlarges the call that
 * Current returns, which opens a new one when the chosen texture differs from the last call's.
 * Shapes are appended in the order they are added, so the ranges follow one another without gaps.
 */
#include "platform/ui/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace sd {
namespace {
// Rounds to the nearest step: 0.5 gives 127.5, stored as 128. NaN is replaced first because clamp
// would let it through.
uint8_t ToByte(float v) {
    // Not a number counts as 0.
    return static_cast<uint8_t>(std::lround(std::clamp(v != v ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

UiVertex UiBatch::Vertex(Vector2 p, Vector2 uv, Color c) {
    return {p.x, p.y, uv.x, uv.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

void UiBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    calls_.clear();
    texture_ = {};
}

void UiBatch::SetTexture(const UiTextureKey& key) { texture_ = key; }

// The call is opened when a shape needs it, so changing the texture without drawing leaves no
// empty call.
UiDrawCall& UiBatch::Current() {
    if (calls_.empty() || !(calls_.back().texture == texture_))
        calls_.push_back({texture_, static_cast<uint32_t>(indices_.size()), 0});
    return calls_.back();
}

void UiBatch::AddQuad(const UiRect& r, const UiRect& uv, Color color) {
    AddVerticalGradient(r, uv, color, color);
}

void UiBatch::AddQuadClipped(const UiRect& r, const UiRect& uv, Color color, const UiRect& clip) {
    // Written as negations so that NaN sizes are turned away too; it also keeps the divisions
    // below from a zero size.
    if (!(r.width > 0) || !(r.height > 0)) return;
    const float x0 = std::max(r.x, clip.x), x1 = std::min(r.x + r.width, clip.x + clip.width);
    const float y0 = std::max(r.y, clip.y), y1 = std::min(r.y + r.height, clip.y + clip.height);
    if (x1 <= x0 || y1 <= y0) return;
    // Texture units per screen pixel. A quad 10 wide showing 0.5 of the texture has su 0.05;
    // clipped 4 pixels in from the left, it starts 0.2 further along and spans 0.3.
    const float su = uv.width / r.width, sv = uv.height / r.height;
    AddQuad({x0, y0, x1 - x0, y1 - y0},
            {uv.x + (x0 - r.x) * su, uv.y + (y0 - r.y) * sv, (x1 - x0) * su, (y1 - y0) * sv},
            color);
}

void UiBatch::AddVerticalGradient(const UiRect& r, const UiRect& uv, Color top, Color bottom) {
    if (!(r.width > 0) || !(r.height > 0) || !(top.a > 0 || bottom.a > 0)) return;
    UiDrawCall& call = Current();
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.resize(base + 4);
    UiVertex* v = &vertices_[base];
    const float x1 = r.x + r.width, y1 = r.y + r.height;  // y goes up: y1 is the upper edge
    const float u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    v[0] = Vertex({r.x, r.y}, {uv.x, uv.y}, bottom);
    v[1] = Vertex({x1, r.y}, {u1, uv.y}, bottom);
    v[2] = Vertex({x1, y1}, {u1, v1}, top);
    v[3] = Vertex({r.x, y1}, {uv.x, v1}, top);
    const size_t at = indices_.size();
    indices_.resize(at + 6);
    uint32_t* i = &indices_[at];
    // Two counter-clockwise triangles sharing the diagonal from lower left to upper right.
    i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base, i[4] = base + 2, i[5] = base + 3;
    call.indexCount += 6;
}

void UiBatch::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    UiDrawCall& call = Current();
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    for (uint32_t i : {0u, 1u, 2u}) indices_.push_back(base + i);
    call.indexCount += 3;
}

// Rewrites positions in place; indices and texture coordinates stay valid. Take VertexCount()
// before adding an element to get its firstVertex.
void UiBatch::Turn(size_t firstVertex, Vector2 centre, float degrees) {
    const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    for (size_t i = firstVertex; i < vertices_.size(); ++i) {
        UiVertex& v = vertices_[i];
        const float x = v.x - centre.x, y = v.y - centre.y;
        v.x = centre.x + x * c - y * s;
        v.y = centre.y + x * s + y * c;
    }
}

}  // namespace sd
