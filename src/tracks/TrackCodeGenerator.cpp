/*
 * Draws a marker and heading line for each position that has a rotation, using only the yaw to
 * choose colour and direction.
 */
#include "tracks/TrackCodeGenerator.h"

#include <algorithm>

namespace sd {

void TrackCodeGenerator::OnDrawDebug() {
    if (allPositions.empty() || allRotations.empty()) return;
    // A rotation list shorter than the positions leaves the rest undrawn rather than
    // reading past its end.
    const std::size_t n = std::min(allPositions.size(), allRotations.size());
    for (std::size_t i = 0; i < n; ++i) {
        const float yaw = allRotations[i].y;
        Color color;
        Vector3 heading;
        // The comparisons are exact and angles are not normalised: 270 is not taken for -90, nor
        // -180 for 180.
        if (yaw == 0) {
            color = Color::Red(), heading = Vector3::Forward();
        } else if (yaw == 90) {
            color = Color::Green(), heading = Vector3::Right();
        } else if (yaw == -90) {
            color = Color::Blue(), heading = Vector3::Left();
        } else if (yaw == 180) {
            color = Color{1, 0, 1, 1}, heading = Vector3::Back();
        } else {
            // Skips just this position; the ones after it are still drawn.
            continue;
        }
        const Vector3 p = allPositions[i];
        DebugDraw::Sphere(p, 0.25f, color);
        DebugDraw::Line(p, p + heading, color);
    }
}

}  // namespace sd
