/*
 * Builds a road in perspective and draws centre-line dashes and cones onto a Raster. MakeRoad
 * samples the road from near to far, and DrawCentreLine reuses those samples for position and
 * width; painting road.shape is left to the caller.
 */
#include "mediagen/Scenery.h"

#include "mediagen/Palette.h"

namespace mediagen {

PerspectiveRoad MakeRoad(float nearY, float horizonY, float centreX, float nearHalf, float farHalf,
                         const std::function<float(float t)>& bend, int steps) {
    PerspectiveRoad road;
    std::vector<Point> left, right;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        // Nearer rows are spread further apart, as in a real view down a road.
        float depth = 1 - (1 - t) * (1 - t);
        // Equal steps bunch up towards the horizon: halfway through, depth is already 0.75. The
        // bend receives this depth, not t.
        float y = nearY + (horizonY - nearY) * depth;
        float half = nearHalf + (farHalf - nearHalf) * depth;
        float x = centreX + bend(depth);
        road.centre.push_back({x, y});
        road.halfWidth.push_back(half);
        left.push_back({x - half, y});
        right.push_back({x + half, y});
    }
    std::vector<Point> outline(left);
    // The right side is added in reverse so the outline runs up one side and down the other
    // without crossing itself.
    outline.insert(outline.end(), right.rbegin(), right.rend());
    road.shape = Polygon(outline);
    return road;
}

void DrawCentreLine(Raster& r, const PerspectiveRoad& road, Rgba colour, float nearHalfWidth,
                    size_t from) {
    const size_t n = road.centre.size();
    // Each dash spans two intervals and the next two stay empty; with 33 points the last dash
    // joins points 28 and 30.
    for (size_t i = from; i + 2 < n; i += 4) {
        float k = road.halfWidth[i] / road.halfWidth.front();
        r.Fill(Segment(road.centre[i], road.centre[i + 2], nearHalfWidth * k), colour);
    }
}

void DrawCone(Raster& r, float x, float baseY, float height) {
    float w = height * 0.42f;
    r.Fill(RoundedRect(x - w * 0.75f, baseY - height * 0.12f, x + w * 0.75f, baseY, height * 0.04f),
           Hex("#D9480F"));
    Sdf body = Polygon({{x - w / 2, baseY - height * 0.1f},
                        {x - w * 0.1f, baseY - height},
                        {x + w * 0.1f, baseY - height},
                        {x + w / 2, baseY - height * 0.1f}});
    r.Fill(body, Hex("#FF7A1A"));
    // The band is wider than the cone, so the intersection trims it to the sloping sides.
    r.Fill(Intersect(body,
                     RoundedRect(x - w, baseY - height * 0.62f, x + w, baseY - height * 0.45f, 0)),
           palette::White());
}

}  // namespace mediagen
