/*
 * Lays out one straight run from the run before it in the manager's list. The previous direction
 * limits the random choice of the new one, a turn shifts the start diagonally, and the points then
 * follow in steps along the direction vector. The corner position is worked back from the shifted
 * start. Segments depend on each other through the list, so they must be laid out in index order,
 * each after it has been appended.
 */
#include "tracks/PathSegment.h"

#include <stdexcept>

#include "platform/core/Random.h"

#include "tracks/PathManager.h"

namespace sd {

using E = DirectionExtensions;

// Checks the manager and its preset together, so callers can dereference Preset without a test of
// their own.
PathManager& PathSegment::Manager() const {
    PathManager* m = manager.Get();
    if (!m) throw std::logic_error("PathSegment " + std::to_string(MyIndex) + " has no manager");
    if (!m->Preset) throw std::logic_error("PathSegment: the manager has not chosen a preset");
    return *m;
}

Directions PathSegment::GetRandomLeftRightForward() const {
    switch (Random::Range(0, 3)) {
        case 0:
            return Directions::Left;
        case 1:
            return Directions::Forward;
        default:
            return Directions::Right;
    }
}

Directions PathSegment::GetRandomRightForward() const {
    return Random::Range(0, 2) == 0 ? Directions::Right : Directions::Forward;
}

Directions PathSegment::GetRandomLeftForward() const {
    return Random::Range(0, 2) == 0 ? Directions::Left : Directions::Forward;
}

Directions PathSegment::GetPreviousDirection() const {
    const PathManager& m = Manager();
    // The first segment has no predecessor, so the preset's start direction stands in for one.
    if (m.pathSegments.size() < 2) return m.Preset->TrackStartDirection;
    return m.pathSegments.at(static_cast<std::size_t>(MyIndex - 1)).SegmentDirection;
}

Vector3 PathSegment::GetStartPosition() const {
    const PathManager& m = Manager();
    if (m.pathSegments.size() <= 1) return Vector3::Zero();
    // Gives the end of the previous run without the turn offset, which GenerateSegment adds.
    return E::GetLastPoint(m.pathSegments.at(static_cast<std::size_t>(MyIndex - 1)).Points);
}

int PathSegment::GetLength() const {
    const SegmentPreset& p = *Manager().Preset;
    return Random::Range(p.MinSegment, p.MaxSegment);
}

Quaternion PathSegment::GetRotation() const {
    return Quaternion::Euler(E::GetVectorRotation(SegmentDirection));
}

std::string PathSegment::GetID() const {
    return ToString(SegmentDirection) + " " + std::to_string(SegmentLength) + " Points";
}

void PathSegment::GenerateSegment() {
    const PathManager& m = Manager();
    const auto at = static_cast<std::size_t>(MyIndex);
    // The address is compared too, so a copy of a segment is refused even when its index is in
    // range. The size tests in the helpers make sense only for an element of the list.
    if (MyIndex < 0 || at >= m.pathSegments.size() || &m.pathSegments[at] != this) {
        throw std::logic_error("PathSegment " + std::to_string(MyIndex) +
                               " is not at its place in the manager's list");
    }
    const Directions previous = GetPreviousDirection();
    const float t = m.Preset->TurnsDistence;
    const Vector3 forward = E::GetVector(Directions::Forward);
    const Vector3 right = E::GetVector(Directions::Right);
    const Vector3 left = E::GetVector(Directions::Left);

    // 1. Direction and offset. A right run continues right or turns forward, a left run
    // continues left or turns forward: the track never folds back on itself.
    Directions d = Directions::None;
    // Stays zero when the run goes straight on; its first point then coincides with the end of the
    // previous run.
    Vector3 offset = Vector3::Zero();
    switch (previous) {
        case Directions::None:
            d = Directions::Forward;
            break;
        case Directions::Forward:
            d = GetRandomLeftRightForward();
            // A turn moves the start one turn distance along the old direction and one along the
            // new. With t = 2, a left turn starts 2 forward and 2 left of the previous end,
            // leaving room for the corner piece.
            if (d == Directions::Left) offset = left * t + forward * t;
            if (d == Directions::Right) offset = right * t + forward * t;
            break;
        case Directions::Right:
            SameTurnCountRight += 1;
            SameTurnCountLeft = 0;
            d = GetRandomRightForward();
            if (d == Directions::Forward) offset = forward * t + right * t;
            break;
        case Directions::Left:
            SameTurnCountLeft += 1;
            SameTurnCountRight = 0;
            d = GetRandomLeftForward();
            if (d == Directions::Forward) offset = forward * t + left * t;
            break;
        default:
            d = Directions::None;
            break;
    }

    // 2.-6. Direction, start, length, rotation, label and points.
    SegmentDirection = d;
    DirectionVector = E::GetVector(d);
    // Reads the previous segment's points, which is why that segment must already be laid out.
    StartPosition = GetStartPosition() + offset;
    SegmentLength = GetLength();
    // Replaces the preset's length for the first segment with 10 to 14 points, enough for the
    // fixed point where the manager places the car.
    if (m.pathSegments.size() == 1) SegmentLength = Random::Range(10, 15);
    // Rotation and label are derived from the members set just above, so direction and length have
    // to be assigned first.
    SegmentRotation = GetRotation();
    ID = GetID();
    // A preset range can yield zero or a negative length; clamping gives an empty list rather than
    // a huge size after the cast.
    Points.resize(static_cast<std::size_t>(SegmentLength > 0 ? SegmentLength : 0));
    for (std::size_t k = 0; k < Points.size(); ++k) {
        Points[k] = StartPosition + DirectionVector * static_cast<float>(k);
    }

    // 7. Corner: T units past the previous run's end, in the previous direction.
    CornerPosition = Vector3::Zero();
    CornerRotation = Vector3::Zero();
    if (previous == Directions::None || previous == d) return;
    switch (d) {
        case Directions::Left:
            CornerRotation = {0, 90, 0};
            // Taking the new direction's share back out of the start leaves the old one's:
            // previous end + left x t + forward x t - left x t is the previous end + forward x t.
            CornerPosition = StartPosition - left * t;
            break;
        case Directions::Right:
            CornerRotation = {0, 0, 0};
            CornerPosition = StartPosition - right * t;
            break;
        case Directions::Forward:
            // A turn to forward can come from either side, and the corner piece needs a different
            // yaw for each: 180 after a right run, -90 after a left one.
            if (previous == Directions::Right) {
                CornerRotation = {0, 180, 0};
                CornerPosition = StartPosition - forward * t;
            } else if (previous == Directions::Left) {
                CornerRotation = {0, -90, 0};
                CornerPosition = StartPosition - forward * t;
            }
            break;
        default:
            break;
    }
}

}  // namespace sd
