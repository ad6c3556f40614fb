/*
 * Paints a level in software as a square picture seen from straight above. DrawTopDown fits a
 * Frame to the entities, draws the active ones into an oversampled Canvas and averages blocks of
 * its pixels into the picture. Draw turns an entity's submeshes into world-space triangles, and
 * Fill settles each pixel by comparing world heights, so the order of the entities matters only
 * where two surfaces are equally high. The Canvas starts out as lit grass, which stays wherever no
 * triangle lands.
 */
#include "levelgen/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetDatabase.h"

#include "gameplay/LevelPictureFrame.h"

namespace sd {
namespace {

const Vector3 kSun = Vector3{-0.35f, 1, 0.45f}.Normalized();

// Brightness runs from 0.62 facing away from the sun to 1 facing it. A normal that points down is
// flipped first, so a triangle's winding doesn't change its light. Flat ground gets 0.62 + 0.38 *
// 0.87, about 0.95.
float Light(Vector3 normal) {
    return 0.62f + 0.38f * std::max(0.0f, Vector3::Dot(normal.y < 0 ? -normal : normal, kSun));
}

// Where nothing is drawn: the grass as it looks lit from above. The material's own colour is
// white under its texture, so the texture's mean colour is what the grass looks like.
Color Ground() {
    // Stays in use when fetching the material throws, so a picture can still be drawn without it.
    Color c{0.427f, 0.745f, 0.271f, 1};
    try {
        const Material& m = *AssetDatabase::GetMaterial("mat/grass_green");
        c = m.color;
        if (const Texture* t = m.mainTexture.get(); t && t->Width() > 0 && t->Height() > 0) {
            Color sum{0, 0, 0, 0};
            for (int y = 0; y < t->Height(); ++y) {
                for (int x = 0; x < t->Width(); ++x) {
                    const Color p = t->GetPixel(x, y);
                    sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, 1};
                }
            }
            const float n = static_cast<float>(t->Width() * t->Height());
            c = {c.r * sum.r / n, c.g * sum.g / n, c.b * sum.b / n, 1};
        }
    } catch (const std::exception&) {
    }
    // The light is applied here because the canvas background never passes through Fill; without
    // it bare ground would be brighter than a flat grass mesh beside it.
    const float light = Light(Vector3::Up());
    return {c.r * light, c.g * light, c.b * light, 1};
}

// Maps world x and z to pixels, with row 0 at the smallest z. With minX -50 and 0.5 metres per
// pixel, x = -40 falls on pixel 20.
struct Frame {
    float minX = 0, minZ = 0, metresPerPixel = 1;
    int size = 0;
    float PixelX(float x) const { return (x - minX) / metresPerPixel; }
    float PixelY(float z) const { return (z - minZ) / metresPerPixel; }
};

Frame FrameOf(const std::vector<Ref<Entity>>& entities, int size) {
    const LevelPictureFrame shown = LevelPictureFrame::Of(entities);
    Frame f;
    f.size = size;
    f.metresPerPixel = shown.span / static_cast<float>(size);
    f.minX = shown.minX;
    f.minZ = shown.minZ;
    return f;
}

Color Sample(const Material& m, Vector2 uv) {
    Color c = m.color;
    if (const Texture* t = m.mainTexture.get()) {
        float u = uv.x * m.mainTextureScale.x + m.mainTextureOffset.x;
        float v = uv.y * m.mainTextureScale.y + m.mainTextureOffset.y;
        // Wraps any coordinate into one repeat, negatives included: 2.25 becomes 0.25 and -0.25
        // becomes 0.75.
        u -= std::floor(u), v -= std::floor(v);
        // A tiny negative u can round to exactly 1 after the wrap, which would index one past the
        // last column; the min keeps it inside.
        const int x =
            std::min(t->Width() - 1, static_cast<int>(u * static_cast<float>(t->Width())));
        const int y =
            std::min(t->Height() - 1, static_cast<int>(v * static_cast<float>(t->Height())));
        const Color s = t->GetPixel(x, y);
        c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
    }
    return c;
}

// Two parallel arrays, stored row by row. The starting height lies below any real surface, so the
// first triangle to reach a pixel wins it.
struct Canvas {
    int size;
    std::vector<Color> colour;
    std::vector<float> height;
    explicit Canvas(int n)
        : size(n),
          colour(static_cast<size_t>(n) * n, Ground()),
          height(static_cast<size_t>(n) * n, -1e30f) {}
};

// Fills one triangle, keeping the highest surface at each pixel.
void Fill(Canvas& canvas, const Frame& f, const Material& m, const Vector3 p[3],
          const Vector2 uv[3]) {
    const Vector3 normal = Vector3::Cross(p[1] - p[0], p[2] - p[0]).Normalized();
    // The limit skips faces within about 3 degrees of vertical, such as the sides of walls.
    if (std::fabs(normal.y) < 0.05f) return;  // seen edge-on from above
    const float light = Light(normal);
    float x[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = f.PixelX(p[i].x), y[i] = f.PixelY(p[i].z);
    // Twice the signed area in pixels; its sign follows the winding. Slivers near zero are dropped
    // because the weights below divide by it.
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(area) < 1e-9f) return;
    // The bounding box is clamped to the canvas, so a triangle wholly outside gives an empty loop
    // and no index leaves the arrays.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
    const int x1 =
        std::min(canvas.size - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
    const int y1 =
        std::min(canvas.size - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
            // Weights of the three corners at the pixel's centre. Dividing by the signed area
            // makes them positive inside for either winding. For corners (0,0), (4,0), (0,4) and
            // centre (1.5,1.5) the area is 16 and the weights are 0.25, 0.375 and 0.375.
            const float w0 = ((x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy)) / area;
            const float w1 = ((x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy)) / area;
            const float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const float h = w0 * p[0].y + w1 * p[1].y + w2 * p[2].y;
            const size_t at = static_cast<size_t>(py) * static_cast<size_t>(canvas.size) +
                              static_cast<size_t>(px);
            if (h <= canvas.height[at]) continue;
            canvas.height[at] = h;
            const Color c = Sample(m, uv[0] * w0 + uv[1] * w1 + uv[2] * w2);
            // Alpha is written as 1 whatever the material says, so a see-through surface hides
            // what lies below it.
            canvas.colour[at] = {c.r * light, c.g * light, c.b * light, 1};
        }
    }
}

void Draw(Canvas& canvas, const Frame& f, Entity& e) {
    const MeshFilter* filter = e.GetComponent<MeshFilter>();
    MeshRenderer* renderer = e.GetComponent<MeshRenderer>();
    if (!filter || !renderer || !filter->sharedMesh || !renderer->Enabled()) return;
    const Mesh& mesh = *filter->sharedMesh;
    const Matrix4x4 world = e.GetTransform().LocalToWorldMatrix();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        // Submesh s is drawn with material s; one without a material is left out.
        if (static_cast<size_t>(s) >= renderer->sharedMaterials.size() ||
            !renderer->sharedMaterials[static_cast<size_t>(s)])
            continue;
        const Material& m = *renderer->sharedMaterials[static_cast<size_t>(s)];
        const std::vector<uint32_t>& tris = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            Vector3 p[3];
            Vector2 uv[3];
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = tris[i + static_cast<size_t>(k)];
                p[k] = world.MultiplyPoint(mesh.vertices[v]);
                uv[k] = v < mesh.uv.size() ? mesh.uv[v] : Vector2{};
            }
            Fill(canvas, f, m, p, uv);
        }
    }
}

}  // namespace

Texture DrawTopDown(const std::vector<Ref<Entity>>& entities, int size, int supersample) {
    supersample = std::max(1, supersample);
    const Frame small = FrameOf(entities, size);
    Frame big = small;
    big.size = size * supersample;
    // Same ground area, finer pixels: size 256 with supersample 3 gives a canvas 768 a side, each
    // pixel covering a third of the metres.
    big.metresPerPixel = small.metresPerPixel / static_cast<float>(supersample);
    Canvas canvas(big.size);
    for (const Ref<Entity>& ref : entities) {
        Entity* e = ref.Get();
        if (e && e->ActiveInHierarchy()) Draw(canvas, big, *e);
    }
    // Each picture pixel is the mean of its samples.
    Texture picture(size, size);
    const float samples = static_cast<float>(supersample * supersample);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Color sum{0, 0, 0, 0};
            for (int j = 0; j < supersample; ++j) {
                for (int i = 0; i < supersample; ++i) {
                    const Color& c = canvas.colour[static_cast<size_t>(y * supersample + j) *
                                                       static_cast<size_t>(big.size) +
                                                   static_cast<size_t>(x * supersample + i)];
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
                }
            }
            picture.SetPixel(x, y, {sum.r / samples, sum.g / samples, sum.b / samples, 1});
        }
    }
    return picture;
}

}  // namespace sd
