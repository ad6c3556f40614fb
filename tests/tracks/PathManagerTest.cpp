/*
 * Exercises the track layout with and without a scene. The arithmetic tests use a manager outside
 * any scene and lay out segments in index order, because a segment takes its start and direction
 * from the one before it. The spawning tests activate a manager in a scene, step frames until its
 * routines end, and compare the spawned entities with the stored segments. Random seeds are fixed
 * by the fixture or by the test, so outcomes repeat. The direction helpers and a component that
 * draws headings are covered as well.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "TracksFixture.h"
#include "tracks/Directions.h"
#include "tracks/PathManager.h"
#include "tracks/TrackCodeGenerator.h"

namespace sd::testing {
namespace {

using D = Directions;

TEST(DirectionsTest, VectorsYawsAndNamesOfEveryValue) {
    // The yaw is the turn about y that takes +z onto the vector. Left is -90, not 270, and the
    // comparison tells the two apart.
    struct Case {
        D direction;
        Vector3 vector;
        float yaw;
        const char* name;
    };
    const Case cases[] = {
        {D::Forward, {0, 0, 1}, 0, "Forward"},
        {D::Right, {1, 0, 0}, 90, "Right"},
        {D::Back, {0, 0, -1}, 180, "Back"},
        {D::Left, {-1, 0, 0}, -90, "Left"},
        {D::None, {0, 0, 0}, 0, "None"},
        {static_cast<D>(7), {0, 0, 0}, 0, "7"},  // a stored value without a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DirectionExtensions::GetVector(c.direction), c.vector);
        EXPECT_EQ(DirectionExtensions::GetVectorRotation(c.direction), (Vector3{0, c.yaw, 0}));
        EXPECT_EQ(ToString(c.direction), c.name);
    }
    EXPECT_EQ(DirectionFromName("Left"), D::Left);
    // Names match case for case, and an unknown one gives an empty optional instead of an
    // exception.
    EXPECT_FALSE(DirectionFromName("left").has_value());
    const Vector3 points[] = {{1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(DirectionExtensions::GetLastPoint(points), (Vector3{2, 0, 0}));
    EXPECT_THROW(DirectionExtensions::GetLastPoint({}), std::out_of_range);
}

class PathManagerTest : public TracksTest {
protected:
    // A manager outside any scene, with a preset chosen: enough for the layout arithmetic.
    PathManager& LayoutManager(SegmentPresetRef preset) {
        layout.Preset = std::move(preset);
        return layout;
    }

    // A previous segment ending at `end` and running `direction`, then segment 1 laid out
    // again and again with fresh seeds until it runs `wanted`.
    const PathSegment& LayOutAfter(D direction, Vector3 end, D wanted) {
        // The returned reference points into layout.pathSegments. The next call assigns that
        // vector again, so a result must be used before then.
        layout.Preset = MakeSegmentPreset();
        PathSegment first;
        first.SegmentDirection = direction;
        // Two points one unit apart are enough for a previous segment: for Forward and an end of
        // (2, 0, 9) they are (2, 0, 8) and (2, 0, 9).
        first.Points = {end - DirectionExtensions::GetVector(direction), end};
        first.SegmentLength = 2;
        // The next direction is drawn at random, so seeds are tried until the wanted one comes up.
        // Resetting pathSegments each round keeps the new segment at index 1.
        for (uint32_t seed = 0; seed < 200; ++seed) {
            layout.pathSegments = {first};
            Random::Seed(seed);
            const PathSegment& s = layout.LayOutSegment(1);
            if (s.SegmentDirection == wanted) return s;
        }
        throw std::runtime_error("no seed gives " + ToString(wanted));
    }

    // A started manager in a scene, its pieces under "Track", run until every routine ended.
    PathManager& RunTrack(SegmentPresetRef preset, int level = 0) {
        SetLevel(level);
        Scene& scene = MakeScene();
        Entity& track = scene.CreateEntity("Track");
        PathManager& m = AddInactive<PathManager>(scene, "PathManager");
        // The same preset fills all five slots, so the track does not depend on which slot the
        // level selects.
        m.presets = {preset, preset, preset, preset, preset};
        m.PresetsLevels = {0, 10, 20, 30, 40};
        m.TrackParent = &track;
        m.onTrackGenerated.AddSceneListener([this] { ++sceneEvents; });
        // The event is static and outlives the fixture, while the handler captures this. It is
        // unsubscribed below so that a track in a later test cannot call into a destroyed object.
        const ListenerId id =
            PathManager::TrackGenerated.Subscribe([this](Vector3 p, Quaternion r) {
                ++staticEvents;
                posePosition = p;
                poseRotation = r;
            });
        Activate();
        // The routine count could already be zero before the manager has started, and the loop
        // would then end at once; hence the test of IsStarted. The frame limit keeps a routine
        // that never ends from hanging the test.
        for (int frame = 0; frame < 100000 && !(m.IsStarted() && m.RunningRoutineCount() == 0);
             ++frame) {
            engine.StepFrame();
        }
        PathManager::TrackGenerated.Unsubscribe(id);
        return m;
    }

    PathManager layout;
    int sceneEvents = 0;
    int staticEvents = 0;
    Vector3 posePosition;
    Quaternion poseRotation;
};

TEST_F(PathManagerTest, PresetChoiceUsesStrictRanges) {
    PathManager& m = layout;
    for (int i = 0; i < 5; ++i) m.presets.push_back(MakeSegmentPreset("P" + std::to_string(i)));
    m.PresetsLevels = {0, 10, 20, 30, 40};
    // Level 5 lies between the first two bounds and gives P1, 11 lies in the next range and gives
    // P2, and 39 in the last gives P4. A level strictly inside no range, such as 10 or 41, falls
    // back to P0.
    struct Case {
        int level;
        int preset;
    };
    const Case cases[] = {
        {0, 0},                                      // equal to a bound: no range holds
        {10, 0},                                     // likewise
        {11, 2}, {5, 1}, {39, 4}, {40, 0}, {41, 0},  // above the last bound
        {-3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(m.ChoosePreset(c.level)->name, "P" + std::to_string(c.preset));
    }
    // Five presets now face four bounds, and the mismatch throws before any level is matched.
    m.PresetsLevels.pop_back();
    EXPECT_THROW(m.ChoosePreset(0), std::length_error);
}

TEST_F(PathManagerTest, FirstSegmentRunsForwardFromTheOriginWithTenToFourteenPoints) {
    PathManager& m = LayoutManager(MakeSegmentPreset());
    std::map<int, int> lengths;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        Random::Seed(seed);
        // Segment 0 has no predecessor, so the result of the previous seed must go before the
        // index is used again.
        m.pathSegments.clear();
        const PathSegment& s = m.LayOutSegment(0);
        ASSERT_EQ(s.SegmentDirection, D::Forward);
        ASSERT_GE(s.SegmentLength, 10);
        ASSERT_LE(s.SegmentLength, 14);
        ASSERT_EQ(s.Points.size(), static_cast<std::size_t>(s.SegmentLength));
        for (int k = 0; k < s.SegmentLength; ++k) ASSERT_EQ(s.Points[k], (Vector3{0, 0, float(k)}));
        // A zero corner is the mark for a segment without one; the spawn test below counts corners
        // by the same mark.
        EXPECT_EQ(s.CornerPosition, Vector3::Zero());
        EXPECT_EQ(s.ID, "Forward " + std::to_string(s.SegmentLength) + " Points");
        ++lengths[s.SegmentLength];
    }
    EXPECT_EQ(lengths.size(), 5u) << "every length from 10 to 14 turns up";
}

TEST_F(PathManagerTest, TurnsAndStraightContinuationsPlaceStartAndCorner) {
    const Vector3 end{2, 0, 9};  // last point of the previous segment; T = 4
    struct Case {
        D previous;
        D next;
        Vector3 start;
        Vector3 corner;  // zero: no corner
        float cornerYaw;
    };
    // A turn goes 4 along the old direction to the corner, then 4 along the new one to the start.
    // Right then Forward from (2, 0, 9) gives the corner (6, 0, 9) and the start (6, 0, 13).
    // Without a turn the new segment starts on the old end itself.
    const Case cases[] = {
        {D::Forward, D::Right, {6, 0, 13}, {2, 0, 13}, 0},
        {D::Forward, D::Left, {-2, 0, 13}, {2, 0, 13}, 90},
        {D::Forward, D::Forward, end, {}, 0},  // the junction point repeats
        {D::Right, D::Right, end, {}, 0},
        {D::Right, D::Forward, {6, 0, 13}, {6, 0, 9}, 180},
        {D::Left, D::Left, end, {}, 0},
        {D::Left, D::Forward, {-2, 0, 13}, {-2, 0, 9}, -90},
        {D::Back, D::None, end, {}, 0},  // a track never runs back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.previous) + " then " + ToString(c.next));
        const PathSegment& s = LayOutAfter(c.previous, end, c.next);
        EXPECT_EQ(s.StartPosition, c.start);
        EXPECT_EQ(s.Points.front(), c.start);
        EXPECT_EQ(s.CornerPosition, c.corner);
        EXPECT_EQ(s.CornerRotation, (Vector3{0, c.cornerYaw, 0}));
        // The upper bound is exclusive: this preset draws 2 to 7 points for a segment after the
        // first.
        EXPECT_GE(s.SegmentLength, 2);
        EXPECT_LT(s.SegmentLength, 8);
        // In these cases the counters depend on the previous segment alone, so Right then Forward
        // still gives a right count of 1.
        EXPECT_EQ(s.SameTurnCountRight, c.previous == D::Right ? 1 : 0);
        EXPECT_EQ(s.SameTurnCountLeft, c.previous == D::Left ? 1 : 0);
    }
}

TEST_F(PathManagerTest, TurnDirectionsNeverFoldBack) {
    PathManager& m = LayoutManager(MakeSegmentPreset());
    std::map<std::pair<D, D>, int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Each call appends one segment, so i is also its index and i - 1 that of its predecessor.
        const PathSegment& s = m.LayOutSegment(i);
        if (i > 0) ++seen[{m.pathSegments[i - 1].SegmentDirection, s.SegmentDirection}];
    }
    // Left and Right do not follow each other directly; a Forward segment has to come between
    // them, or the track would turn back beside itself. Only the keys matter here, the zeros are
    // placeholders.
    const std::map<std::pair<D, D>, int> allowed = {
        {{D::Forward, D::Forward}, 0}, {{D::Forward, D::Left}, 0},  {{D::Forward, D::Right}, 0},
        {{D::Right, D::Right}, 0},     {{D::Right, D::Forward}, 0}, {{D::Left, D::Left}, 0},
        {{D::Left, D::Forward}, 0}};
    // Together with the size check below, this makes the two sets of pairs equal: nothing
    // forbidden turned up and nothing allowed is absent.
    for (const auto& [pair, count] : seen)
        EXPECT_TRUE(allowed.contains(pair)) << ToString(pair.first);
    EXPECT_EQ(seen.size(), allowed.size()) << "every allowed pair turns up over 2000 segments";
}

TEST_F(PathManagerTest, BackStartDirectionGivesAFirstSegmentOfNoDirectionAtTheOrigin) {
    SegmentPresetRef preset = MakeSegmentPreset();
    preset->TrackStartDirection = D::Back;
    const PathSegment& s = LayoutManager(preset).LayOutSegment(0);
    EXPECT_EQ(s.SegmentDirection, D::None);
    EXPECT_EQ(s.ID, "None " + std::to_string(s.SegmentLength) + " Points");
    // None has a zero vector, so stepping along it never leaves the origin and all points
    // coincide.
    for (const Vector3& p : s.Points) EXPECT_EQ(p, Vector3::Zero());
}

TEST_F(PathManagerTest, BridgesOnlyOnLongInnerSegmentsFromTheThird) {
    SegmentPresetRef preset = MakeSegmentPreset();
    preset->TrackLength = 8;
    PathManager& m = LayoutManager(preset);
    // With 8 segments the first two and the last two get no bridge whatever their length: 12
    // points at index 0 and 9 at index 6 both give false. In between, more than 6 points are
    // needed, so 7 passes at index 2 and 6 fails at index 3.
    const int lengths[] = {12, 9, 7, 6, 10, 7, 9, 9};
    for (int length : lengths) {
        PathSegment& s = m.pathSegments.emplace_back();
        s.SegmentLength = length;
    }
    const bool expected[] = {false, false, true, false, true, true, false, false};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.BridgeObjectCondition(i), expected[i]);
    }
}

// Counts what a finished track spawned against its own layout.
TEST_F(PathManagerTest, RunSpawnsEveryPieceUnderTheParentAndRaisesTheEventsOnce) {
    SegmentPresetRef preset = MakeSegmentPreset();
    preset->TrackLength = 12;
    preset->MaxSegment = 10;  // more segments long enough for a bridge
    PathManager& m = RunTrack(preset);
    ASSERT_EQ(m.pathSegments.size(), 12u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // The layout predicts the counts: a side object for each point, a corner for each non-zero
    // corner position, a bridge where the condition holds, and a single start and end piece.
    std::map<std::string, int> expected;
    for (int i = 0; i < 12; ++i) {
        const PathSegment& s = m.pathSegments[i];
        EXPECT_EQ(s.MyIndex, i);
        expected["Side"] += s.SegmentLength;
        if (s.CornerPosition != Vector3::Zero()) ++expected["Corner"];
        if (m.BridgeObjectCondition(i)) ++expected["Bridge"];
    }
    expected["Start"] = 1;
    expected["End"] = 1;
    std::map<std::string, int> spawned;
    for (const Ref<Entity>& e : m.ListOfTotalObjects) {
        ASSERT_TRUE(e);
        std::string name = TemplateNameOf(*e);
        // Which of the two bridge templates a segment gets is not predicted here, so both are
        // counted under one name.
        if (name.rfind("Bridge", 0) == 0) name = "Bridge";
        ++spawned[name];
        EXPECT_EQ(e->GetTransform().Parent(), &engine.FindEntity("Track")->GetTransform());
    }
    EXPECT_GT(expected["Bridge"], 0) << "this seed lays out at least one bridge";
    // Creates the key even when no bridge was spawned, so the maps then differ by a count and not
    // by a missing entry.
    spawned["Bridge"] += 0;
    EXPECT_EQ(spawned, expected);

    // The start piece sits at the origin, the end piece at the last point.
    const auto& start = std::find_if(m.ListOfTotalObjects.begin(), m.ListOfTotalObjects.end(),
                                     [](const Ref<Entity>& e) { return e->name == "Start"; });
    EXPECT_EQ((*start)->GetTransform().Position(), Vector3::Zero());
    const auto& end = std::find_if(m.ListOfTotalObjects.begin(), m.ListOfTotalObjects.end(),
                                   [](const Ref<Entity>& e) { return e->name == "End"; });
    EXPECT_EQ((*end)->GetTransform().Position(), m.pathSegments.back().Points.back());

    EXPECT_EQ(sceneEvents, 1);
    EXPECT_EQ(staticEvents, 1);
    // This position lies on the first segment, which runs along +z from the origin with at least
    // 10 points.
    EXPECT_EQ(posePosition, (Vector3{0, 0, 5}));
    EXPECT_EQ(poseRotation, Quaternion::Identity());
}

TEST_F(PathManagerTest, StraightContinuationSpawnsTwoSideObjectsAtTheJunction) {
    SegmentPresetRef preset = MakeSegmentPreset();
    preset->TrackLength = 40;
    PathManager& m = RunTrack(preset);
    int checked = 0;
    // Segment 0 has no predecessor, so the loop starts at 1. In a straight continuation the first
    // point repeats the last point of the segment before, and both spawn a side object, hence two
    // at one position.
    for (std::size_t i = 1; i < m.pathSegments.size(); ++i) {
        const PathSegment& prev = m.pathSegments[i - 1];
        const PathSegment& s = m.pathSegments[i];
        if (prev.SegmentDirection != s.SegmentDirection) continue;
        int atJunction = 0;
        for (const Ref<Entity>& e : m.ListOfTotalObjects)
            if (e->name == "Side" && e->GetTransform().Position() == s.StartPosition) ++atJunction;
        EXPECT_EQ(atJunction, 2) << "segment " << i;
        ++checked;
    }
    // A layout made of turns alone would skip every round and pass without having checked
    // anything.
    EXPECT_GT(checked, 0);
}

TEST_F(PathManagerTest, SegmentsAppearOneEveryTenthOfASecond) {
    SegmentPresetRef preset = MakeSegmentPreset();
    SetLevel(0);
    Scene& scene = MakeScene();
    PathManager& m = AddInactive<PathManager>(scene, "PathManager");
    m.presets = {preset, preset, preset, preset, preset};
    m.PresetsLevels = {0, 10, 20, 30, 40};
    Activate();
    engine.StepFrame();  // starts: segment 0 at once
    EXPECT_EQ(m.pathSegments.size(), 1u);
    Step(1.0f);
    // One segment from the start plus 1.0 / 0.1 = 10 more.
    EXPECT_EQ(m.pathSegments.size(), 11u);
}

// A change in the random draws or the layout rules shows here. Recorded with libstdc++'s
// distributions.
TEST_F(PathManagerTest, GoldenLayoutOfTheDefaultTrack) {
    PathManager& m = LayoutManager(MakeSegmentPreset());
    // The result depends on the number and order of draws after this call, so a single extra draw
    // in the layout shifts everything behind it.
    Random::Seed(20261223);
    std::ostringstream summary;
    for (int i = 0; i < 100; ++i) {
        const PathSegment& s = m.LayOutSegment(i);
        // The ID holds the direction and the length, so together with the start a change in any of
        // them alters the text. The height is left out.
        summary << s.ID << "@" << s.StartPosition.x << "," << s.StartPosition.z << ";";
    }
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    // Unsigned arithmetic wraps modulo 2^64, so the overflow in the product is well defined.
    for (unsigned char c : summary.str()) hash = (hash ^ c) * 1099511628211ull;
    const PathSegment& last = m.pathSegments.back();
    EXPECT_EQ(m.pathSegments.front().ID, "Forward 11 Points");
    EXPECT_EQ(last.Points.back(), (Vector3{83, 0, 374}));
    EXPECT_EQ(hash, 8522420945627171395ull) << summary.str().substr(0, 200);
}

TEST_F(PathManagerTest, MissingTemplateIsAnErrorNamingTheField) {
    SegmentPresetRef preset = MakeSegmentPreset("Broken");
    preset->TrackLength = 3;
    preset->TrackSideObjects = nullptr;
    RunTrack(preset);
    // The failure surfaces in the log and not as an exception, so RunTrack returns normally and
    // the text is looked up there.
    EXPECT_TRUE(log.Contains("TrackSideObjects of preset 'Broken' is not set", LogLevel::Error));
}

TEST_F(PathManagerTest, APresetMadeInCodePastThePieceCapSpawnsNothing) {
    SegmentPresetRef preset = MakeSegmentPreset("Huge");
    // A segment may have 9999 points plus a corner and a bridge, 10001 pieces. Times 100000, plus
    // the start and end pieces, that makes 1000100002. Numbers set in code do not pass through the
    // JSON loader, so the manager has to apply the cap itself before it spawns anything.
    preset->TrackLength = 100000;
    preset->MaxSegment = 10000;
    RunTrack(preset);
    EXPECT_TRUE(log.Contains("preset 'Huge' may spawn 1000100002 pieces, more than the 50000",
                             LogLevel::Error));
    EXPECT_TRUE(engine.FindEntity("Track")->GetTransform().Children().empty());
}

TEST_F(PathManagerTest, DebugDrawingShowsEveryPointWhenAsked) {
    PathManager& m = RunTrack([&] {
        SegmentPresetRef p = MakeSegmentPreset();
        p->TrackLength = 4;
        return p;
    }());
    int points = 0;
    for (const PathSegment& s : m.pathSegments) points += s.SegmentLength;
    DebugDraw::Collect(engine);
    // Drawing is off until DrawGizmoz is set, so the shapes counted below come from the second
    // collection.
    EXPECT_TRUE(DebugDraw::Requests().empty());
    m.DrawGizmoz = true;
    DebugDraw::Collect(engine);
    ASSERT_EQ(static_cast<int>(DebugDraw::Requests().size()), points);
    const DebugShape& first = DebugDraw::Requests().front();
    EXPECT_EQ(first.kind, DebugShape::Kind::Sphere);
    EXPECT_EQ(first.radius, 0.3f);
    EXPECT_EQ(first.color, Color::Red());
    EXPECT_EQ(first.from, Vector3::Zero());
}

TEST_F(PathManagerTest, TrackCodeGeneratorDrawsHeadingsByYaw) {
    Scene& scene = MakeScene();
    auto& gen = scene.CreateEntity("Code").AddComponent<TrackCodeGenerator>();
    gen.allPositions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    gen.allRotations = {{0, 0, 0}, {0, 90, 0}, {0, -90, 0}, {0, 180, 0}, {0, 45, 0}};  // one short
    DebugDraw::Collect(engine);
    const auto& shapes = DebugDraw::Requests();
    ASSERT_EQ(shapes.size(),
              8u);  // four headings, a sphere and a line each; 45 and the extra skipped
    struct Case {
        Vector3 to;
        Color color;
    };
    // Each line ends one unit along its heading: position (2, 0, 0) with yaw -90 ends at (1, 0,
    // 0), and (3, 0, 0) with yaw 180 ends at (3, 0, -1).
    const Case lines[] = {{{0, 0, 1}, Color::Red()},
                          {{2, 0, 0}, Color::Green()},
                          {{1, 0, 0}, Color::Blue()},
                          {{3, 0, -1}, Color{1, 0, 1, 1}}};
    // Shapes come in pairs, the sphere at 2 * i and its line right after. The size assertion above
    // keeps the highest index, 7, in range.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shapes[2 * i].kind, DebugShape::Kind::Sphere);
        EXPECT_EQ(shapes[2 * i].radius, 0.25f);
        EXPECT_EQ(shapes[2 * i + 1].kind, DebugShape::Kind::Line);
        EXPECT_EQ(shapes[2 * i + 1].to, lines[i].to);
        EXPECT_EQ(shapes[2 * i + 1].color, lines[i].color);
    }
}

}  // namespace
}  // namespace sd::testing
