// The pictures of the three modes: a card in the mode's accent colour with a view of its
// kind of road (straight and open, gently bending with a few cones, winding and crowded) and
// one to three stars below.
#include <algorithm>
#include <cmath>
#include <functional>

#include "mediagen/Palette.h"
#include "mediagen/Raster.h"
#include "mediagen/Scenery.h"
#include "mediagen/Sink.h"

namespace mediagen {
namespace {

constexpr int kWidth = 384, kHeight = 256;  // pixels
constexpr float kHorizon = 92;              // pixels from the top of the card

struct Mode {
    const char* file;
    Rgba accent;
    int stars;
    float nearHalf;                              // pixels: half the road width at the near edge
    std::function<float(float t)> bend;          // sideways offset along the road
    std::vector<std::pair<float, float>> cones;  // (t along the road, side -1..1)
};

Sdf StarShape(float cx, float cy, float outer, float inner) {
    std::vector<Point> p;
    for (int i = 0; i < 10; ++i) {
        float a = -1.5707963f + i * 0.6283185f;
        float rad = i % 2 == 0 ? outer : inner;
        p.push_back({cx + std::cos(a) * rad, cy + std::sin(a) * rad});
    }
    return Polygon(p);
}

void DrawMode(Sink& sink, const Mode& m) {
    Raster r(kWidth, kHeight);
    Sdf card = RoundedRect(0, 0, kWidth, kHeight, 16);
    r.Fill(card,
           [&](float, float y) { return Mix(m.accent, Scaled(m.accent, 0.8f), y / kHeight); });
    Sdf view = RoundedRect(12, 12, kWidth - 12, 196, 12);
    r.Fill(view, [](float, float y) {
        return Mix(palette::SkyTop(), palette::SkyHorizon(), (y - 12) / (kHorizon - 12));
    });
    r.Fill(Intersect(view, Circle(90, 300, 230)), Hex("#7CCB55"));
    r.Fill(Intersect(view, Circle(320, 330, 250)), Hex("#62B43E"));
    r.Fill(Intersect(view, RoundedRect(0, kHorizon + 14, kWidth, kHeight, 0)), palette::Grass());
    PerspectiveRoad road = MakeRoad(196, kHorizon + 4, kWidth / 2.0f, m.nearHalf, 4, m.bend);
    r.Fill(Intersect(view, road.shape), palette::Asphalt());
    DrawCentreLine(r, road, palette::LaneLine(), 3);
    // Cones from far to near so nearer ones cover farther ones.
    auto cones = m.cones;
    std::sort(cones.begin(), cones.end(), [](auto a, auto b) { return a.first > b.first; });
    for (auto [t, side] : cones) {
        size_t i = static_cast<size_t>(t * (road.centre.size() - 1));
        Point c = road.centre[i];
        float half = road.halfWidth[i];
        DrawCone(r, c.x + side * half * 0.6f, c.y, 6 + half * 0.28f);
    }
    float first = kWidth / 2.0f - (m.stars - 1) * 22.0f;
    for (int s = 0; s < m.stars; ++s) {
        r.Fill(StarShape(first + s * 44.0f, 226, 17, 7.5f), palette::White());
    }
    r.Save(sink.Path(std::string("ui/modes/") + m.file + ".png"));
}

}  // namespace

void MakeModePictures(Sink& sink) {
    const Mode modes[] = {
        {"ModeNewbie", palette::Newbie(), 1, 150, [](float) { return 0.0f; }, {}},
        {"ModeTalented",
         palette::Talented(),
         2,
         120,
         [](float t) { return std::sin(t * 3.0f) * 60 * t; },
         {{0.35f, -0.9f}, {0.55f, 0.8f}}},
        {"ModeSkilled",
         palette::Skilled(),
         3,
         95,
         [](float t) { return std::sin(t * 7.5f) * 70 * t; },
         {{0.15f, 0.7f}, {0.3f, -0.7f}, {0.45f, 0.5f}, {0.6f, -0.5f}, {0.72f, 0.6f}}},
    };
    for (const Mode& m : modes) DrawMode(sink, m);
}

}  // namespace mediagen
