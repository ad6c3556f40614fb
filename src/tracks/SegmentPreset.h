#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Template.h"

#include "tracks/Directions.h"
#include "tracks/TemplateLibrary.h"

namespace sd {

class JsonFields;

// Data asset: the numbers and pieces of one kind of path-segment track.
struct SegmentPreset {
    std::string name;                  // asset name, for messages
    int TrackLength = 100;             // segments in the track
    int MinSegment = 2;                // points per segment, inclusive lower bound
    int MaxSegment = 8;                // points per segment, exclusive upper bound
    int SameTurns = 2;                 // kept with the data; no generation step reads it
    TemplateRef TrackStart;            // at the first point of the first segment
    TemplateRef TrackSideObjects;      // at every point of every segment
    TemplateRef TrackCorner;           // at every change of direction
    TemplateRef TrackEnd;              // at the last point of the last segment
    std::vector<TemplateRef> Hurdles;  // kept with the data; not spawned
    std::vector<TemplateRef> Bridges;  // one picked at random for each bridge
    Directions TrackStartDirection = Directions::None;  // counts as the direction before segment 0
    float TurnsDistence = 4.0f;  // world units a turn adds before and after its corner

    // Pieces one track may spawn at most; the packaged presets need about 900.
    static constexpr std::int64_t kMaxTrackPieces = 50000;

    // The most pieces a track of these numbers can spawn: side objects at every point (the
    // first segment has 10 to 14), a corner and a bridge per segment, the start and the end.
    std::int64_t MaxPieces() const;

    // Fields by their names; absent ones keep the defaults above. Throws DataAssetError for
    // an unknown field, a wrong type, a template missing from the library, or numbers that
    // cannot make a track (TrackLength or MinSegment below 1, MaxSegment below MinSegment,
    // more than kMaxTrackPieces pieces).
    static SegmentPreset FromJson(const JsonFields& fields, const TemplateLibrary& library);
};

using SegmentPresetRef = std::shared_ptr<SegmentPreset>;

// The presets a path manager chooses from, as a presets file holds them: its template
// names, five presets and the five level bounds between them.
struct SegmentPresetSet {
    TemplateLibrary templates;
    std::vector<SegmentPresetRef> presets;
    std::vector<int> PresetsLevels;

    // Throws DataAssetError naming the file and field; five presets and five bounds are required.
    static SegmentPresetSet Load(const std::filesystem::path& path);
    // The packaged set, assets/tracks/SegmentPresets.json.
    static std::filesystem::path PackagedPath();
};

}  // namespace sd
