#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/DebugDraw.h"

namespace sd {

// Editor aid for authoring tracks by hand: draws recorded positions with an arrow of their
// heading. No run-time behaviour.
class TrackCodeGenerator : public Component, public DebugDrawer {
    SD_COMPONENT(TrackCodeGenerator)
public:
    int Length = 0;
    std::vector<Vector3> allPositions;  // world positions
    std::vector<Vector3> allRotations;  // Euler angles in degrees, one per position
    std::string Code;
    std::vector<Vector3> segment;

    // A sphere and a one-unit line per position, coloured by the yaw of its rotation:
    // 0 red forward, 90 green right, -90 blue left, 180 magenta back; other yaws are skipped.
    void OnDrawDebug() override;
};

}  // namespace sd
