#include "content/CarStats.h"

#include <algorithm>
#include <stdexcept>

#include "content/CarDesign.h"

namespace sd {
namespace {

// The values that fill a bar. Every bar shows at least a sliver, so that no car reads as
// having none.
constexpr float kFullSpeed = 220;  // km/h
constexpr float kFullGrip = 2.2f;  // tyre friction slip
constexpr float kFullMass = 2500;  // kilograms

float Bar(float value, float full) { return std::clamp(value / full, 0.05f, 1.0f); }

}  // namespace

int CarCount() { return static_cast<int>(PlayerCarDesigns().size()); }

CarStatBars CarStats(int index) {
    const auto& designs = PlayerCarDesigns();
    if (index < 0 || index >= static_cast<int>(designs.size()))
        throw std::out_of_range("CarStats: no car " + std::to_string(index) + " (there are " +
                                std::to_string(designs.size()) + ")");
    const CarDesign& d = designs[static_cast<size_t>(index)];
    return {d.displayName, Bar(d.tuning.maxSpeed, kFullSpeed), Bar(d.tuning.tireGrip, kFullGrip),
            Bar(d.mass, kFullMass)};
}

}  // namespace sd
