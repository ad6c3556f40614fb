/*
 * Reads path-segment presets from JSON and refuses numbers that could not make a track or would
 * make one too large. Load fills the template library, checks the level bounds, then has FromJson
 * build each preset against that library. FromJson checks the single fields first and then uses
 * MaxPieces to judge them in combination, since values that are fine alone can multiply into a
 * huge track.
 */
#include "tracks/SegmentPreset.h"

#include <algorithm>

#include "platform/resources/Resources.h"

#include "tracks/DataAssetJson.h"

namespace sd {
namespace {
// Generous bounds that keep a hand-edited file from asking for millions of spawns.
constexpr int kMaxTrackLength = 100000;   // segments
constexpr int kMaxSegmentPoints = 10000;  // points
// Applies to both lists of a presets file, the bounds and the presets.
constexpr int kPresetCount = 5;
}  // namespace

// Works out an upper bound without drawing any random number. With the defaults (100 segments, 2
// to 8 points) a segment has at most 7 points, so 9 pieces with its corner and bridge; the total
// is 2 + 16 + 99 * 9 = 909. The sums are 64-bit because the fields are plain ints that may hold
// anything before FromJson has checked them.
std::int64_t SegmentPreset::MaxPieces() const {
    constexpr std::int64_t kFirstSegmentPoints = 14;  // the first segment's own length draw
    // MaxSegment is exclusive, so the largest draw is one less. When it equals MinSegment, as in 3
    // and 3, MinSegment wins and gives 3 points.
    const std::int64_t points = std::max<std::int64_t>(MinSegment, std::int64_t(MaxSegment) - 1);
    const std::int64_t segments = std::max(TrackLength, 0);
    const std::int64_t perSegment = std::max(points, std::int64_t(0)) + 2;  // with corner, bridge
    // The first segment counts as the larger of its own draw and an ordinary segment; the leading
    // 2 is the start and the end piece.
    return 2 + std::max(kFirstSegmentPoints + 2, perSegment) +
           std::max<std::int64_t>(segments - 1, 0) * perSegment;
}

SegmentPreset SegmentPreset::FromJson(const JsonFields& f, const TemplateLibrary& library) {
    f.RejectUnknown({"name", "TrackLength", "MinSegment", "MaxSegment", "SameTurns", "TrackStart",
                     "TrackSideObjects", "TrackCorner", "TrackEnd", "Hurdles", "Bridges",
                     "TrackStartDirection", "TurnsDistence"});
    SegmentPreset p;
    p.name = f.String("name", f.Where());
    // Passing the field's current value as the fallback keeps the defaults in one place, the
    // struct's initialisers.
    p.TrackLength = f.Int("TrackLength", p.TrackLength);
    p.MinSegment = f.Int("MinSegment", p.MinSegment);
    p.MaxSegment = f.Int("MaxSegment", p.MaxSegment);
    p.SameTurns = f.Int("SameTurns", p.SameTurns);
    p.TrackStart = f.Template("TrackStart", library);
    p.TrackSideObjects = f.Template("TrackSideObjects", library);
    p.TrackCorner = f.Template("TrackCorner", library);
    p.TrackEnd = f.Template("TrackEnd", library);
    p.Hurdles = f.TemplateArray("Hurdles", library);
    p.Bridges = f.TemplateArray("Bridges", library);
    p.TrackStartDirection = f.Direction("TrackStartDirection", p.TrackStartDirection);
    p.TurnsDistence = f.Float("TurnsDistence", p.TurnsDistence);

    if (p.TrackLength < 1 || p.TrackLength > kMaxTrackLength) {
        f.Fail("TrackLength", "must be 1 to " + std::to_string(kMaxTrackLength) + ", is " +
                                  std::to_string(p.TrackLength));
    }
    if (p.MinSegment < 1)
        f.Fail("MinSegment", "must be at least 1, is " + std::to_string(p.MinSegment));
    if (p.MaxSegment < p.MinSegment || p.MaxSegment > kMaxSegmentPoints) {
        f.Fail("MaxSegment", "must be MinSegment (" + std::to_string(p.MinSegment) + ") to " +
                                 std::to_string(kMaxSegmentPoints) + ", is " +
                                 std::to_string(p.MaxSegment));
    }
    // Each field may be in range and the track still too big: with the default segment sizes 5554
    // segments give 49995 pieces and pass, while 5555 give 50004 and fail.
    if (p.MaxPieces() > kMaxTrackPieces) {
        f.Fail("TrackLength", "with MinSegment " + std::to_string(p.MinSegment) +
                                  " and MaxSegment " + std::to_string(p.MaxSegment) +
                                  " a track of " + std::to_string(p.TrackLength) +
                                  " segments may spawn " + std::to_string(p.MaxPieces()) +
                                  " pieces, more than the " + std::to_string(kMaxTrackPieces) +
                                  " a track may have");
    }
    return p;
}

SegmentPresetSet SegmentPresetSet::Load(const std::filesystem::path& path) {
    const nlohmann::json doc = ReadDataAssetFile(path);
    JsonFields file(doc, path.string());
    file.RejectUnknown({"templates", "PresetsLevels", "presets"});
    SegmentPresetSet set;
    set.templates = ReadTemplateLibrary(file);
    set.PresetsLevels = file.IntArray("PresetsLevels");
    if (static_cast<int>(set.PresetsLevels.size()) != kPresetCount) {
        file.Fail("PresetsLevels", "needs " + std::to_string(kPresetCount) + " level bounds, has " +
                                       std::to_string(set.PresetsLevels.size()));
    }
    for (const JsonFields& f : file.ObjectArray("presets")) {
        set.presets.push_back(
            std::make_shared<SegmentPreset>(SegmentPreset::FromJson(f, set.templates)));
    }
    // Checked after the loop, so a faulty entry is reported before a wrong count.
    if (static_cast<int>(set.presets.size()) != kPresetCount) {
        file.Fail("presets", "needs " + std::to_string(kPresetCount) + " presets, has " +
                                 std::to_string(set.presets.size()));
    }
    return set;
}

std::filesystem::path SegmentPresetSet::PackagedPath() {
    return Resources::AssetsDir() / "tracks" / "SegmentPresets.json";
}

}  // namespace sd
