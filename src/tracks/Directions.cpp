/*
 * Converts track directions to and from names, and to vectors and yaw angles. ToString is the
 * single table of names, which DirectionFromName searches; values without a name fall through
 * every switch to a fallback.
 */
#include "tracks/Directions.h"

#include <stdexcept>

namespace sd {

std::string ToString(Directions direction) {
    switch (direction) {
        case Directions::Forward:
            return "Forward";
        case Directions::Right:
            return "Right";
        case Directions::Back:
            return "Back";
        case Directions::Left:
            return "Left";
        case Directions::None:
            return "None";
    }
    return std::to_string(static_cast<int32_t>(direction));
}

std::optional<Directions> DirectionFromName(std::string_view name) {
    // Tries each named value, 0 to 4, so a new enumerator needs this bound raised as well as a
    // case in ToString. The match is case-sensitive, and a numeric text such as "7" finds nothing.
    for (int32_t v = 0; v <= 4; ++v) {
        auto d = static_cast<Directions>(v);
        if (ToString(d) == name) return d;
    }
    return std::nullopt;
}

Vector3 DirectionExtensions::GetVector(Directions direction) {
    switch (direction) {
        case Directions::Forward:
            return Vector3::Forward();
        case Directions::Right:
            return Vector3::Right();
        case Directions::Back:
            return Vector3::Back();
        case Directions::Left:
            return Vector3::Left();
        case Directions::None:
            break;
    }
    return Vector3::Zero();
}

// Forward, None and unnamed values all give zero angles, so the result cannot tell them apart;
// GetVector can tell Forward from the rest.
Vector3 DirectionExtensions::GetVectorRotation(Directions direction) {
    switch (direction) {
        case Directions::Forward:
            return {0, 0, 0};
        case Directions::Right:
            return {0, 90, 0};
        case Directions::Back:
            return {0, 180, 0};
        case Directions::Left:
            return {0, -90, 0};
        case Directions::None:
            break;
    }
    return Vector3::Zero();
}

Vector3 DirectionExtensions::GetLastPoint(std::span<const Vector3> points) {
    // Calling back() on an empty span is undefined, hence the check first.
    if (points.empty()) throw std::out_of_range("GetLastPoint: the point list is empty");
    return points.back();
}

}  // namespace sd
