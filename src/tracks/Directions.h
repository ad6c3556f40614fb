#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace sd {

// The ways a track segment can run across the ground plane; stored as a 32-bit integer,
// and data may hold values outside the named ones.
enum class Directions : int32_t { Forward = 0, Right = 1, Back = 2, Left = 3, None = 4 };

// The enumeration name ("Right"), or the number for a value without a name.
std::string ToString(Directions direction);
// The value for a name, or nothing.
std::optional<Directions> DirectionFromName(std::string_view name);

// Direction helpers of the track generator: unit vectors, yaw angles, last point of a list.
class DirectionExtensions {
public:
    // Forward (0, 0, 1), Right (1, 0, 0), Back (0, 0, -1), Left (-1, 0, 0); zero otherwise.
    static Vector3 GetVector(Directions direction);
    // Euler angles (0, yaw, 0) in degrees: 0, 90, 180, -90; zero otherwise.
    static Vector3 GetVectorRotation(Directions direction);
    // Throws std::out_of_range for an empty list.
    static Vector3 GetLastPoint(std::span<const Vector3> points);
};

}  // namespace sd
