#pragma once
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/render/DebugDraw.h"

#include "tracks/Directions.h"
#include "tracks/PathSegment.h"
#include "tracks/SegmentPreset.h"

namespace sd {

// Builds a path-segment track when it starts: picks a preset by the stored current level,
// lays out a chain of straight segments and spawns the pieces over several seconds, then
// tells where the player's car goes.
class PathManager : public Component, public DebugDrawer {
    SD_COMPONENT(PathManager)
public:
    using Directions = sd::Directions;
    // Callbacks take the pose for the player's car: world position and rotation.
    using OnTrackGenerated = StaticEvent<Vector3, Quaternion>;

    static constexpr float kSegmentInterval = 0.1f;  // seconds of game time between segments
    static constexpr float kSideObjectInterval =
        0.025f;  // seconds between side objects of a segment

    // Settings.
    bool DrawGizmoz = false;                // editor drawing of the segment points
    std::vector<SegmentPresetRef> presets;  // five presets
    std::vector<int> PresetsLevels;         // five level bounds between the presets
    Ref<Entity> TrackParent;                // every spawned piece goes under its transform
    Event<> onTrackGenerated;

    // State.
    SegmentPresetRef Preset;  // the chosen preset
    std::vector<PathSegment> pathSegments;
    std::vector<Ref<Entity>> ListOfTotalObjects;  // every spawned piece, in spawn order

    // One per program, shared by every path manager.
    static inline OnTrackGenerated TrackGenerated;

    void OnStart() override;
    void OnDrawDebug() override;

    // The start routine: choose the preset, lay out and spawn every segment, then the start
    // and end pieces.
    Routine Start();
    // The spawning routine of one segment: corner, side objects, bridge, and the completion
    // events after the last segment.
    Routine GenerateSegment(int segmentIndex);

    // The preset for a level by the strict ranges of PresetsLevels; presets[0] when none
    // holds. Throws std::length_error with fewer than five presets or bounds.
    SegmentPresetRef ChoosePreset(int level) const;
    // Appends segment `index` to pathSegments and lays it out (the arithmetic part of one
    // step of the start routine).
    PathSegment& LayOutSegment(int index);

    int LastSegmentIndex() const;
    int LastPointIndex(int segmentIndex) const;
    // Throw std::out_of_range outside the laid-out segments and points.
    Vector3 GetPosition(int SegmentIndex, int PointIndex) const;
    Quaternion GetRotation(int SegmentIndex) const;
    bool BridgeObjectCondition(int segmentIndex) const;

    void GenerateStartEndPoint(int segment);
    // Nothing is placed at the origin: that is how segments without a turn get no corner.
    void PlaceCorner(Vector3 position, Quaternion rotation);
    void PlaceBridge(Vector3 position, Quaternion rotation);

private:
    const SegmentPreset& ChosenPreset() const;
    const PathSegment& SegmentAt(int index) const;
    // Throws std::runtime_error naming the preset field when the template is unset.
    Entity& SpawnPiece(const TemplateRef& piece, const char* field, Vector3 position,
                       Quaternion rotation);
};

}  // namespace sd
