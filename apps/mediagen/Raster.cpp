/*
 * Rasterises shapes given as signed distance functions into a floating-point RGBA buffer and
 * writes the result as a PNG. The shape functions return closures, so an outline can be combined
 * from others before a pixel is touched. Fill and Shadow then sample the closure at each pixel
 * centre, turn the distance into a coverage and hand it to Blend, which changes the buffer at
 * once. Call order is therefore layer order: a later shape covers an earlier one. Colours stay as
 * floats until Save rounds them to bytes.
 */
#include "mediagen/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture.h"

namespace mediagen {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Clamping comes first so that the rounded value fits a byte: 1.2 gives 255, and 0.5 gives 127.5,
// which rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

Rgba Hex(const char* hex, float alpha) {
    const std::optional<sd::Color> c = hex ? sd::Color::ParseHex(hex) : std::nullopt;
    // A null pointer has already left c empty, so the length test is not reached for it. Seven
    // characters means '#' and six digits, which rules out any other length the parser may accept.
    if (!c || std::string_view(hex).size() != 7) {
        throw std::invalid_argument(std::string("colour must be #RRGGBB: ") + (hex ? hex : "null"));
    }
    return {c->r, c->g, c->b, alpha};
}

// t is not clamped: beyond 0..1 the result runs past a or b, and channels may leave 0..1 until
// Byte limits them.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba Scaled(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Sdf Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Sdf RoundedRect(float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return [=](float x, float y) {
        float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // The straight sides are pulled in by the radius and the outline is pushed back out by it,
        // which rounds the corners. For a 64-pixel square with radius 16, hx is 16, so at the
        // corner (64, 64) qx and qy are 16 and the distance is 22.6 - 16 = 6.6, outside. The min
        // term supplies the depth where both are negative.
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf Segment(Point a, Point b, float halfWidth) {
    return [=](float x, float y) {
        float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
        float len2 = bx * bx + by * by;
        // When both ends coincide, h stays 0 and the capsule becomes a circle round a, without a
        // division by zero.
        float h = len2 > 0 ? Clamp01((px * bx + py * by) / len2) : 0;
        return std::hypot(px - bx * h, py - by * h) - halfWidth;
    };
}

Sdf Polygon(std::vector<Point> v) {
    return [v = std::move(v)](float x, float y) {
        // d holds the squared distance until the final root. Reading v[0] requires at least one
        // point.
        float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
        bool inside = false;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
            float wx = x - v[i].x, wy = y - v[i].y;
            float h = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
            float dx = wx - ex * h, dy = wy - ey * h;
            d = std::min(d, dx * dx + dy * dy);
            // Even-odd crossing test along +x.
            if ((v[i].y > y) != (v[j].y > y) &&
                x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
                inside = !inside;
            }
        }
        return inside ? -std::sqrt(d) : std::sqrt(d);
    };
}

Sdf Ring(float cx, float cy, float radius, float halfWidth) {
    return
        [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - radius) - halfWidth; };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Subtract(Sdf from, Sdf cut) {
    // Negating a distance turns a shape inside out, so this keeps what lies in `from` and outside
    // `cut`.
    return [=](float x, float y) { return std::max(from(x, y), -cut(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf Offset(Sdf s, float by) {
    return [=](float x, float y) { return s(x, y) - by; };
}

Raster::Raster(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {
    if (width < 1 || height < 1) throw std::invalid_argument("raster size must be positive");
}

void Raster::Blend(int x, int y, Rgba c, float coverage) {
    float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    Rgba& d = At(x, y);
    // Straight alpha needs each colour weighted by its opacity and then divided by the combined
    // one. Over a fully transparent pixel this returns c's own colour, so the buffer's initial
    // black does not bleed into soft edges.
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Raster::Fill(const Sdf& shape, Rgba colour) {
    Fill(shape, [&](float, float) { return colour; });
}

void Raster::Fill(const Sdf& shape, const std::function<Rgba(float, float)>& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // The edge ramp is one pixel wide: distance -0.5 gives full coverage, 0 gives half,
            // 0.5 gives none.
            float coverage = Clamp01(0.5f - shape(px, py));
            if (coverage > 0) Blend(x, y, paint(px, py), coverage);
        }
    }
}

void Raster::Shadow(const Sdf& shape, float dx, float dy, float softness, float opacity) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float d = shape(x + 0.5f - dx, y + 0.5f - dy);
            // With softness 12 the shadow is full 6 pixels inside the outline and gone 6 pixels
            // outside. Softness must be above zero.
            float t = Clamp01(0.5f - d / softness);
            Blend(x, y, {0, 0, 0, opacity}, t * t * (3 - 2 * t));
        }
    }
}

Raster Raster::Downscaled(int size) const {
    Raster out(size, size);
    // One step serves both axes, hence the square picture. From 256 to 96 it is 2.67: the first
    // output pixel takes source columns 0 and 1 whole and 0.67 of column 2, the next one the rest.
    const float step = static_cast<float>(width_) / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The source pixels under this one, each by the share of it that is covered.
            const float x0 = static_cast<float>(x) * step, x1 = x0 + step;
            const float y0 = static_cast<float>(y) * step, y1 = y0 + step;
            float r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int sy = static_cast<int>(y0); sy < height_ && static_cast<float>(sy) < y1; ++sy) {
                const float wy = std::min(y1, sy + 1.0f) - std::max(y0, static_cast<float>(sy));
                for (int sx = static_cast<int>(x0); sx < width_ && static_cast<float>(sx) < x1;
                     ++sx) {
                    const float w =
                        wy * (std::min(x1, sx + 1.0f) - std::max(x0, static_cast<float>(sx)));
                    const Rgba& p = At(sx, sy);
                    r += p.r * p.a * w;
                    g += p.g * p.a * w;
                    b += p.b * p.a * w;
                    a += p.a * w;
                    area += w;
                }
            }
            Rgba& o = out.At(x, y);
            // Colour is divided by the summed opacity, but opacity by the area: half opaque red,
            // half transparent gives pure red at 0.5.
            o = a > 0 ? Rgba{r / a, g / a, b / a, a / area} : Rgba{0, 0, 0, 0};
        }
    }
    return out;
}

void Raster::Save(const std::string& path, bool opaque) const {
    // Raster rows run top down, a texture's bottom up.
    sd::Texture texture(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Rgba& p = pixels_[static_cast<size_t>(y) * width_ + x];
            texture.SetRgba8(x, height_ - 1 - y,
                             {Byte(p.r), Byte(p.g), Byte(p.b), opaque ? uint8_t{255} : Byte(p.a)});
        }
    }
    std::vector<uint8_t> png;
    try {
        // Encoding finishes before the file is opened, because "wb" empties an existing file and a
        // failed encode should not cost it.
        png = sd::EncodePng(texture, {.opaque = opaque, .compression = 9});
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot encode " + path + ": " + e.what());
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // Flushing here brings out write errors still held in the buffer; the result of the fclose run
    // by the pointer is not seen.
    if (!file || std::fwrite(png.data(), 1, png.size(), file.get()) != png.size() ||
        std::fflush(file.get()) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace mediagen
