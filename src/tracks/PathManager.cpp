/*
 * Grows a track over game time with overlapping routines. The start routine picks a preset, then
 * appends one segment at a time and launches a spawning routine for it, which places the corner,
 * the side objects and, on some segments, a bridge. All of them share pathSegments, which may move
 * its elements as it grows, so references into it must not be kept across a wait. A preset has to
 * be chosen before anything is laid out or spawned, and each spawned piece is recorded in
 * ListOfTotalObjects.
 */
#include "tracks/PathManager.h"

#include <stdexcept>

#include "platform/core/Random.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {
constexpr int kPresetCount = 5;
// Segment 0 is laid out with 10 to 14 points, so this index exists there.
constexpr int kEventPoint = 5;   // point of segment 0 where the car is placed
// Has to stay below the minimum length of 7 that BridgeObjectCondition asks for.
constexpr int kBridgePoint = 4;  // point of a long segment where its bridge goes
}  // namespace

void PathManager::OnStart() { StartRoutine(Start()); }

void PathManager::OnDrawDebug() {
    if (!DrawGizmoz || pathSegments.empty()) return;
    for (const PathSegment& s : pathSegments)
        for (const Vector3& p : s.Points) DebugDraw::Sphere(p, 0.3f, Color::Red());
}

SegmentPresetRef PathManager::ChoosePreset(int level) const {
    if (presets.size() < kPresetCount || PresetsLevels.size() < kPresetCount) {
        throw std::length_error("PathManager needs 5 presets and 5 PresetsLevels, has " +
                                std::to_string(presets.size()) + " and " +
                                std::to_string(PresetsLevels.size()));
    }
    const std::vector<int>& b = PresetsLevels;
    // Both ends are exclusive. With bounds 0, 10, 20, 30, 40, level 5 takes presets[1] and level
    // 15 takes presets[2], while 10, equal to a bound, and 45, above the last, fall through to
    // presets[0].
    for (int i = 1; i < kPresetCount; ++i) {
        if (b[i - 1] < level && level < b[i]) return presets[i];
    }
    return presets[0];
}

PathSegment& PathManager::LayOutSegment(int index) {
    // The segment is appended before it is laid out, because GenerateSegment checks its place in
    // the list and reads the list's size to recognise the first segment. The returned reference is
    // good only until the next append.
    PathSegment& segment = pathSegments.emplace_back();
    segment.manager = this;
    segment.MyIndex = index;
    segment.GenerateSegment();
    return segment;
}

Routine PathManager::Start() {
    Preset = ChoosePreset(PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0));
    if (!Preset) throw std::runtime_error("PathManager: the chosen preset is not set");
    // Checked before the first segment, so a preset over the cap spawns nothing.
    if (Preset->MaxPieces() > SegmentPreset::kMaxTrackPieces) {
        // A preset made in code skips the file's checks; the cap holds all the same.
        throw std::length_error("PathManager: preset '" + Preset->name + "' may spawn " +
                                std::to_string(Preset->MaxPieces()) + " pieces, more than the " +
                                std::to_string(SegmentPreset::kMaxTrackPieces) +
                                " a track may have");
    }
    for (int i = 0; i < Preset->TrackLength; ++i) {
        LayOutSegment(i);
        StartRoutine(GenerateSegment(i));
        // Spawning overlaps: a segment of 12 points spends 12 x 0.025 = 0.3 seconds on side
        // objects, while the next one is laid out after 0.1.
        co_await Wait(kSegmentInterval);
    }
    // Both end pieces wait for the loop, since the end piece needs the last segment to be laid
    // out.
    GenerateStartEndPoint(0);
    GenerateStartEndPoint(Preset->TrackLength - 1);
}

Routine PathManager::GenerateSegment(int segmentIndex) {
    if (pathSegments.size() > 1) {
        const PathSegment& s = SegmentAt(segmentIndex);
        PlaceCorner(s.CornerPosition, Quaternion::Euler(s.CornerRotation));
    }
    // Index afresh after every wait: the start routine keeps appending to the list.
    for (int k = 0; k < SegmentAt(segmentIndex).SegmentLength; ++k) {
        const PathSegment& s = SegmentAt(segmentIndex);
        SpawnPiece(ChosenPreset().TrackSideObjects, "TrackSideObjects", s.Points[k],
                   s.SegmentRotation);
        co_await Wait(kSideObjectInterval);
    }
    // Evaluated after the side objects, with the segment looked up again because the waits above
    // may have let the list grow.
    if (BridgeObjectCondition(segmentIndex)) {
        const PathSegment& s = SegmentAt(segmentIndex);
        PlaceBridge(s.Points[kBridgePoint], s.SegmentRotation);
    }
    // Compares with the preset's planned length, not the list's current size, so only the routine
    // of the final segment raises the events.
    if (segmentIndex == ChosenPreset().TrackLength - 1) {
        onTrackGenerated.Invoke();
        if (TrackGenerated.SubscriberCount() > 0) {
            TrackGenerated.Raise(GetPosition(0, kEventPoint), GetRotation(0));
        }
    }
}

// Taken from the preset, so while the track is still being laid out this index can lie beyond the
// segments that exist.
int PathManager::LastSegmentIndex() const { return ChosenPreset().TrackLength - 1; }

int PathManager::LastPointIndex(int segmentIndex) const {
    return SegmentAt(segmentIndex).SegmentLength - 1;
}

Vector3 PathManager::GetPosition(int SegmentIndex, int PointIndex) const {
    const PathSegment& s = SegmentAt(SegmentIndex);
    // The negative test comes first; cast to size_t, a negative index would turn into a huge one.
    if (PointIndex < 0 || static_cast<std::size_t>(PointIndex) >= s.Points.size()) {
        throw std::out_of_range("PathManager: segment " + std::to_string(SegmentIndex) +
                                " has no point " + std::to_string(PointIndex) + " (it has " +
                                std::to_string(s.Points.size()) + ")");
    }
    return s.Points[static_cast<std::size_t>(PointIndex)];
}

Quaternion PathManager::GetRotation(int SegmentIndex) const {
    return SegmentAt(SegmentIndex).SegmentRotation;
}

bool PathManager::BridgeObjectCondition(int segmentIndex) const {
    // Keeps bridges away from both ends of the track: with a TrackLength of 10, only segments 2 to
    // 7 qualify. The length test also guarantees that the bridge point exists.
    return segmentIndex >= 2 && SegmentAt(segmentIndex).SegmentLength >= 7 &&
           segmentIndex < ChosenPreset().TrackLength - 2;
}

void PathManager::GenerateStartEndPoint(int segment) {
    if (segment == 0) {
        SpawnPiece(ChosenPreset().TrackStart, "TrackStart", GetPosition(0, 0), GetRotation(0));
    } else {
        // The end piece takes its position from the segment's points, whose number varies with the
        // random length.
        const PathSegment& s = SegmentAt(segment);
        SpawnPiece(ChosenPreset().TrackEnd, "TrackEnd", DirectionExtensions::GetLastPoint(s.Points),
                   s.SegmentRotation);
    }
}

void PathManager::PlaceCorner(Vector3 position, Quaternion rotation) {
    // A squared length under 1e-10 means within 0.00001 units of the origin, which tolerates
    // rounding where an exact comparison with zero would not.
    if (position.SqrMagnitude() < 1e-10f) return;
    SpawnPiece(ChosenPreset().TrackCorner, "TrackCorner", position, rotation);
}

void PathManager::PlaceBridge(Vector3 position, Quaternion rotation) {
    const SegmentPreset& p = ChosenPreset();
    if (p.Bridges.empty())
        throw std::runtime_error("PathManager: preset '" + p.name + "' has no Bridges");
    // The upper bound is exclusive, so the pick is a valid index; the empty list has been ruled
    // out above.
    const int pick = Random::Range(0, static_cast<int>(p.Bridges.size()));
    SpawnPiece(p.Bridges[static_cast<std::size_t>(pick)], "Bridges", position, rotation);
}

// Turns use before Start has chosen a preset into an exception instead of a null dereference.
const SegmentPreset& PathManager::ChosenPreset() const {
    if (!Preset) throw std::logic_error("PathManager: no preset chosen yet");
    return *Preset;
}

const PathSegment& PathManager::SegmentAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= pathSegments.size()) {
        throw std::out_of_range("PathManager: no segment " + std::to_string(index) +
                                " (there are " + std::to_string(pathSegments.size()) + ")");
    }
    return pathSegments[static_cast<std::size_t>(index)];
}

Entity& PathManager::SpawnPiece(const TemplateRef& piece, const char* field, Vector3 position,
                                Quaternion rotation) {
    // The field name serves only this message, telling whoever edits the preset which template to
    // fill in.
    if (!piece) {
        throw std::runtime_error(std::string("PathManager: ") + field + " of preset '" +
                                 ChosenPreset().name + "' is not set");
    }
    Transform* parent = TrackParent ? &TrackParent->GetTransform() : nullptr;
    Entity& e = Engine::Current().Spawn(*piece, position, rotation, parent);
    // Recorded here, the one place where pieces are spawned, so the list stays in spawn order even
    // when segment routines interleave.
    ListOfTotalObjects.emplace_back(e);
    return e;
}

}  // namespace sd
