#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include "tracks/Directions.h"

namespace sd {

class PathManager;

// One straight run of a path-segment track: its direction, its points one world unit apart,
// and the corner piece that joins it to the run before.
struct PathSegment {
    std::string ID;  // "Right 7 Points"; empty until laid out
    Directions SegmentDirection = Directions::Forward;
    std::vector<Vector3> Points;  // world positions
    Vector3 StartPosition;        // world position of the first point
    Vector3 DirectionVector;      // unit vector of SegmentDirection
    Quaternion SegmentRotation = Quaternion::Identity();
    int SegmentLength = 0;     // number of points
    Ref<PathManager> manager;  // the generator that owns the segment
    int MyIndex = 0;           // position in the manager's list
    Vector3 CornerPosition;    // zero when the segment starts without a turn
    Vector3 CornerRotation;    // Euler angles in degrees of the corner piece
    int SameTurnCountRight = 0;
    int SameTurnCountLeft = 0;

    // Lays the segment out from the one before it. Needs `manager` (with its Preset chosen)
    // and `MyIndex` set, and the segment already in the manager's list; throws
    // std::logic_error otherwise.
    void GenerateSegment();

    // One draw in [0, 3): Left, Forward, Right.
    Directions GetRandomLeftRightForward() const;
    // One draw in [0, 2): Right, Forward.
    Directions GetRandomRightForward() const;
    // One draw in [0, 2): Left, Forward.
    Directions GetRandomLeftForward() const;
    Directions GetPreviousDirection() const;
    Vector3 GetStartPosition() const;
    // A fresh draw in [MinSegment, MaxSegment) of the manager's preset on every call.
    int GetLength() const;
    Quaternion GetRotation() const;
    std::string GetID() const;

private:
    PathManager& Manager() const;
};

}  // namespace sd
