// Surface textures for the level materials. Each repeats seamlessly (every noise wraps at the
// tile's edge), carries the palette colour itself (materials stay white), and keeps its noise
// low-key so the flat low-poly look survives.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "mediagen/Noise.h"
#include "mediagen/Palette.h"
#include "mediagen/Raster.h"
#include "mediagen/Sink.h"

namespace mediagen {
namespace {

constexpr int kTile = 256;  // pixels a side of a surface texture

using Painter = std::function<Rgba(int x, int y)>;

void Save(Sink& sink, const char* name, int width, int height, const Painter& paint) {
    Raster r(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) r.At(x, y) = paint(x, y);
    }
    r.Save(sink.Path(std::string("textures/") + name + ".png"), true);
}

// Fine per-pixel grain, -1..1.
float Grain(int x, int y, uint32_t seed) { return HashUnit(x, y, seed) * 2 - 1; }

// Cellular noise that wraps every `cells` cells across the tile: distance to the nearest and
// second-nearest jittered point (in cell units) and the id of the nearest cell.
struct Cell {
    float nearest, second;
    uint32_t id;
};
Cell Worley(float u, float v, int cells, uint32_t seed) {
    float x = u * cells, y = v * cells;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cell out{1e9f, 1e9f, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int gx = cx + dx, gy = cy + dy;
            int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            float px = gx + 0.15f + 0.7f * HashUnit(wx, wy, seed);
            float py = gy + 0.15f + 0.7f * HashUnit(wx, wy, seed + 7);
            float d = std::hypot(x - px, y - py);
            if (d < out.nearest) {
                out.second = out.nearest;
                out.nearest = d;
                out.id = Hash(wx, wy, seed + 13);
            } else if (d < out.second) {
                out.second = d;
            }
        }
    }
    return out;
}

Rgba Shade(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

float U(int x) { return (x + 0.5f) / kTile; }

// No bright aggregate specks: a road piece spans one tile per face, so close to the camera a
// one-pixel speck grows to a blob and, along a long piece, to a streak.
Rgba Asphalt(int x, int y) {
    float patches = PeriodicFbm(U(x) * 4, U(y) * 4, 4, 4, 11);
    float k = 0.93f + 0.12f * patches + 0.03f * Grain(x, y, 12);
    return Shade(palette::Asphalt(), k);
}

Rgba LaneMarking(int x, int y) {
    // Road paint: bright, a little worn where the tyres pass.
    auto u = [](int v) { return (v + 0.5f) / 64; };  // the marking tile is 64 pixels
    float wear = PeriodicFbm(u(x) * 4, u(y) * 4, 4, 3, 21);
    float k = 0.97f + 0.03f * Grain(x, y, 22);
    Rgba c = Shade(palette::LaneLine(), k);
    if (wear > 0.6f) c = Mix(c, Hex("#C9CBCE"), std::min(0.5f, (wear - 0.6f) * 2));
    return c;
}

Rgba Grass(int x, int y) {
    float broad = PeriodicFbm(U(x) * 4, U(y) * 4, 4, 4, 31);
    // Blades: noise stretched along y reads as short upright strokes.
    float blades = PeriodicNoise(U(x) * 64, U(y) * 16, 64, 32);
    Rgba base = Mix(Hex("#5FAE3B"), Hex("#7CCB52"), broad);
    return Shade(base, 1.0f + 0.1f * (blades - 0.5f) + 0.04f * Grain(x, y, 33));
}

Rgba Gravel(int x, int y) {
    Cell c = Worley(U(x), U(y), 32, 41);
    float tone = static_cast<float>(c.id >> 8) / static_cast<float>(1u << 24);
    Rgba stone = Mix(Hex("#8A847A"), Hex("#C8C1B3"), tone * tone);
    float edge = std::clamp((c.second - c.nearest) * 3, 0.0f, 1.0f);  // dark gaps between stones
    float rounded = 1.08f - 0.45f * c.nearest * c.nearest;            // lighter stone tops
    return Shade(Mix(Hex("#5E5A52"), stone, edge), rounded + 0.04f * Grain(x, y, 42));
}

Rgba Concrete(int x, int y) {
    float cloud = PeriodicFbm(U(x) * 4, U(y) * 4, 4, 5, 51);
    Rgba c = Shade(Hex("#B9BAB6"), 0.93f + 0.1f * cloud + 0.035f * Grain(x, y, 52));
    // Slab joints at the tile edge (the tile is one slab), a faint darker line.
    int jx = std::min(x, kTile - 1 - x), jy = std::min(y, kTile - 1 - y);
    if (std::min(jx, jy) < 2) c = Shade(c, 0.82f);
    return c;
}

Rgba FinishChecker(int x, int y) {
    // 8 x 8 squares, the layout of the built-in checker it replaces.
    bool light = ((x / 32) + (y / 32)) % 2 == 0;
    Rgba c = light ? Hex("#F2F2F2") : Hex("#26282C");
    return Shade(c, 0.98f + 0.02f * Grain(x, y, 61));
}

Rgba CrateWood(int x, int y) {
    // Four planks a tile, each with its own tone and grain running along x.
    int plank = y / (kTile / 4);
    int inPlank = y % (kTile / 4);
    float tone = HashUnit(plank, 0, 71);
    float grain = PeriodicNoise(U(x) * 4, U(y) * 48 + plank * 3.0f, 4, 72);
    float fine = PeriodicNoise(U(x) * 16, U(y) * 128, 16, 73);
    Rgba wood = Mix(Hex("#9A6530"), Hex("#B27B40"), tone);
    wood = Shade(wood, 0.88f + 0.16f * grain + 0.08f * (fine - 0.5f));
    if (inPlank < 3)
        wood = Shade(wood, 0.55f);  // the gap between planks
    else if (inPlank < 5)
        wood = Shade(wood, 1.08f);  // its lit edge
    return wood;
}

// Vertical gradient, top row the zenith; ordered dither keeps the 8-bit steps from banding.
Rgba Sky(int x, int y) {
    constexpr int kHeight = 256;
    float t = (y + 0.5f) / kHeight;
    Rgba c = Mix(palette::SkyTop(), palette::SkyHorizon(), t * t);
    static const float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    float d = (bayer[y % 4][x % 4] / 16.0f - 0.5f) / 255.0f;
    return {c.r + d, c.g + d, c.b + d, 1};
}

}  // namespace

void MakeTextures(Sink& sink) {
    Save(sink, "Asphalt", kTile, kTile, Asphalt);
    Save(sink, "LaneMarking", 64, 64, LaneMarking);
    Save(sink, "Grass", kTile, kTile, Grass);
    Save(sink, "Gravel", kTile, kTile, Gravel);
    Save(sink, "Concrete", kTile, kTile, Concrete);
    Save(sink, "FinishChecker", kTile, kTile, FinishChecker);
    Save(sink, "CrateWood", kTile, kTile, CrateWood);
    Save(sink, "Sky", 16, 256, Sky);
}

}  // namespace mediagen
