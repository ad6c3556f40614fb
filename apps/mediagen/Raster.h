#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mediagen {

// A straight-alpha colour, channels 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// "#RRGGBB" with an optional opacity.
Rgba Hex(const char* hex, float alpha = 1);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Scaled(Rgba c, float k);  // colour times k, opacity kept

struct Point {
    float x = 0, y = 0;
};

// Signed distance in pixels from a point to a shape's outline: negative inside.
using Sdf = std::function<float(float x, float y)>;

Sdf Circle(float cx, float cy, float radius);
Sdf RoundedRect(float x0, float y0, float x1, float y1, float radius);
Sdf Segment(Point a, Point b, float halfWidth);  // a capsule
Sdf Polygon(std::vector<Point> points);          // any simple polygon, either winding
Sdf Ring(float cx, float cy, float radius, float halfWidth);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf from, Sdf cut);
Sdf Intersect(Sdf a, Sdf b);
Sdf Offset(Sdf s, float by);  // grows the shape by `by` pixels

// An RGBA picture drawn top row first, with anti-aliased shapes composited "over".
class Raster {
public:
    Raster(int width, int height, Rgba fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    void Blend(int x, int y, Rgba c, float coverage);
    // Fills the shape with one colour, or with a colour per pixel centre.
    void Fill(const Sdf& shape, Rgba colour);
    void Fill(const Sdf& shape, const std::function<Rgba(float x, float y)>& paint);
    // A soft shadow: the shape blurred by `softness` pixels, moved by (dx, dy).
    void Shadow(const Sdf& shape, float dx, float dy, float softness, float opacity);

    // The picture averaged down to size x size (a square picture at least that large), with
    // the colours weighted by their opacity so that transparent edges do not darken it.
    Raster Downscaled(int size) const;

    // Writes an 8-bit PNG (RGBA, or RGB when `opaque`); throws naming the path on failure.
    void Save(const std::string& path, bool opaque = false) const;

private:
    int width_, height_;
    std::vector<Rgba> pixels_;
};

}  // namespace mediagen
