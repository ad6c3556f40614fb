#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "mediagen/Raster.h"

namespace mediagen {

// A road seen from behind the car, narrowing towards the horizon.
struct PerspectiveRoad {
    Sdf shape;
    std::vector<Point> centre;     // from the near edge to the horizon
    std::vector<float> halfWidth;  // pixels, per centre point
};

// `bend(t)` moves the centre sideways in pixels at distance t (0 near, 1 at the horizon).
PerspectiveRoad MakeRoad(float nearY, float horizonY, float centreX, float nearHalf, float farHalf,
                         const std::function<float(float t)>& bend, int steps = 32);

// Dashes start at centre point `from` (0: the near edge).
void DrawCentreLine(Raster& r, const PerspectiveRoad& road, Rgba colour, float nearHalfWidth,
                    size_t from = 0);

// A traffic cone standing at (x, baseY), `height` pixels tall.
void DrawCone(Raster& r, float x, float baseY, float height);

}  // namespace mediagen
