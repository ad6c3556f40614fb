#include "levelgen/Gates.h"

#include <algorithm>
#include <cmath>

namespace sd {
namespace {

constexpr double kFirstGate = 35;  // metres after the spawn point
constexpr double kClearBeforeFinish = 30;
// Every gate adds two drive points with the same offset, this far before and after it, so the line
// runs parallel to the road for 6 m there.
constexpr double kCorridor = 3;    // metres the drive line runs straight before and after a gap
constexpr double kMaxDrift = 0.3;  // metres of sideways move per metre along the road
constexpr double kWallClearance = 0.4;  // metres between a gap and the wall
constexpr double kCrateRowPitch = 1.3;  // metres between two rows of crates

const Color kConeBlink{255, 150, 150, 1};  // the blinker's own default tint
const Color kBollardBlink{1, 0.5f, 0.5f, 1};

// Turns positions measured across the road into world positions. Positive lateral values lie to
// the right, and `up` follows the world's vertical rather than the road's slope, which suits gates
// because they stand on flat road.
struct GateFrame {
    RoadPath::Frame frame;
    int index = 0;

    Vector3 At(double lateral, double up) const {
        return frame.position + frame.right * static_cast<float>(lateral) +
               Vector3{0, static_cast<float>(up), 0};
    }
    Vector3 Yaw(double extra = 0) const { return {0, static_cast<float>(frame.yaw + extra), 0}; }
};

std::string Numbered(const char* base, int gate, int part) {
    return std::string(base) + "_" + std::to_string(gate) + "_" + std::to_string(part);
}

// Evenly spread positions of `size`-wide items over [from, to].
std::vector<double> Spread(double from, double to, double size, double pitch) {
    // The first item takes `size` and each further one `pitch`; what is left over is split between
    // both ends. For -3 to 0 with size 0.6 and pitch 1.1, n is 1 + floor(2.4 / 1.1) = 3, used is
    // 2.8, and the centres are -2.6, -1.5 and -0.4.
    std::vector<double> at;
    const double width = to - from;
    // A stretch narrower than one item gives an empty list, so the caller places and counts
    // nothing.
    if (width < size) return at;
    const int n = 1 + static_cast<int>(std::floor((width - size) / pitch));
    const double used = size + (n - 1) * pitch;
    const double start = from + (width - used) / 2 + size / 2;
    for (int i = 0; i < n; ++i) at.push_back(start + i * pitch);
    return at;
}

// Upright sides, not the cone's slope: a car that runs into a row of cones at speed is stopped
// by it, where the slope would carry it up onto the row and over the wall beside it.
SceneJson ConeColliderJson() { return BoxColliderJson("phys/plastic", {0.6f, 1, 0.6f}); }

void Cones(SceneNode& group, const GateFrame& g, double from, double to) {
    int part = 0;
    for (double u : Spread(from, to, 0.6, 1.1)) {
        group.Child(SceneNode(Numbered("Cone", g.index, part++))
                        .Tag("Obstacle")
                        .Position(g.At(u, 0.4))
                        .Scale({0.6f, 0.8f, 0.6f})
                        .Look("mesh/cone", {"mat/cone_orange"})
                        .Component(ConeColliderJson())
                        .Component(BlinkerJson(kConeBlink, 0.2, 3)));
    }
}

void Barriers(SceneNode& group, const GateFrame& g, double from, double to) {
    const double width = to - from;
    const int n = std::max(1, static_cast<int>(std::ceil(width / 3.0)));
    const double each = width / n;
    for (int i = 0; i < n; ++i) {
        const double u = from + each * (i + 0.5);
        group.Child(SceneNode(Numbered("Barrier", g.index, i))
                        .Tag("Obstacle")
                        .Position(g.At(u, 0.45))
                        .Rotation(g.Yaw())
                        .Scale({static_cast<float>(each - 0.05), 0.9f, 0.5f})
                        .Look("mesh/cube", {i % 2 ? "mat/barrier_white" : "mat/barrier_red"})
                        .Component(BoxColliderJson("phys/concrete"))
                        .Component(BlinkerJson(kBollardBlink, 0.25, 3)));
    }
}

// One or two rows of crates; the second row is laid across the road where it stands, so that on
// a bend it does not run into the wall.
void Crates(SceneNode& group, const GateFrame& g, const GateFrame& behind, double from, double to,
            Rng& rng) {
    int part = 0;
    const int rows = rng.Chance(0.5) ? 2 : 1;
    for (int row = 0; row < rows; ++row) {
        const GateFrame& at = row == 0 ? g : behind;
        for (double u : Spread(from, to, 1.0, 1.15)) {
            group.Child(SceneNode(Numbered("Crate", g.index, part++))
                            .Tag("Obstacle")
                            .Position(at.At(u, 0.5))
                            .Rotation(at.Yaw(rng.Range(-8, 8)))
                            .Look("mesh/crate_two_tone", {"mat/crate_wood", "mat/crate_band"})
                            .Component(BoxColliderJson("phys/wood"))
                            .Component(BreakableJson(rng.Range(10, 30), rng.Range(55, 80), false)));
        }
    }
}

void Bollards(SceneNode& group, const GateFrame& g, double from, double to) {
    int part = 0;
    for (double u : Spread(from, to, 0.4, 1.3)) {
        group.Child(SceneNode(Numbered("Bollard", g.index, part++))
                        .Tag("Obstacle")
                        .Position(g.At(u, 0.5))
                        .Scale({0.4f, 0.5f, 0.4f})
                        .Look("mesh/cylinder", {"mat/bollard_yellow"})
                        .Component(BoxColliderJson("phys/rubber"))
                        .Component(BreakableJson(0, 70, true))
                        .Component(BlinkerJson(kBollardBlink, 0.25, 4)));
    }
}

// An arm from a post at the road's edge across [from, to]. The arm's mesh reaches from its
// pivot towards -x, so a post on the left edge turns the block round.
void SwingBarrier(SceneNode& group, const GateFrame& g, double from, double to, bool postOnRight) {
    const double postAt = postOnRight ? to - 0.3 : from + 0.3;
    const double arm = (to - from) - 0.45;
    const Vector3 turn = g.Yaw(postOnRight ? 0 : 180);
    SceneNode block("BarrierBlock_1 (" + std::to_string(g.index) + ")");
    block.Tag("Obstacle").Position(g.At(postAt, 0)).Rotation(turn);
    // Children of the turned block carry the turn themselves: the level applies their own
    // angles as world angles.
    block.Child(SceneNode("Post")
                    .Position({0, 0.6f, 0})
                    .Rotation(turn)
                    .Scale({0.4f, 1.2f, 0.4f})
                    .Look("mesh/cube", {"mat/wall_grey"})
                    .Component(BoxColliderJson("phys/concrete")));
    block.Child(SceneNode("Barrier")
                    .Tag("Obstacle")
                    .Position({0, 1.0f, 0})
                    .Rotation(turn)
                    .Scale({static_cast<float>(arm), 0.2f, 0.2f})
                    .Look("mesh/barrier_arm", {"mat/barrier_red", "mat/barrier_white"})
                    .Component(SceneJson{{"type", "BoxCollider"},
                                         {"material", "phys/wood"},
                                         {"center", SceneJson::array({-0.5, 0, 0})}}));
    group.Child(std::move(block));
}

// A wall over [from, to] that sinks into the road and rises again, under a frame on two posts.
void SlideBarrier(SceneNode& group, const GateFrame& g, double from, double to) {
    const double width = (to - from) - 0.6;
    const Vector3 turn = g.Yaw();
    SceneNode block("BarrierBlock_2 (" + std::to_string(g.index) + ")");
    block.Tag("Obstacle").Position(g.At((from + to) / 2, 0)).Rotation(turn);
    for (int side = -1; side <= 1; side += 2) {
        block.Child(SceneNode(side < 0 ? "PostLeft" : "PostRight")
                        .Position({static_cast<float>(side * (width / 2 + 0.15)), 1.1f, 0})
                        .Rotation(turn)
                        .Scale({0.3f, 2.2f, 0.3f})
                        .Look("mesh/cube", {"mat/wall_grey"})
                        .Component(BoxColliderJson("phys/concrete")));
    }
    block.Child(SceneNode("Frame")
                    .Position({0, 2.35f, 0})
                    .Rotation(turn)
                    .Scale({static_cast<float>(width + 0.6), 0.3f, 0.4f})
                    .Look("mesh/cube", {"mat/barrier_red"}));
    block.Child(SceneNode("Barrier")
                    .Tag("Obstacle")
                    .Position({0, 0.75f, 0})
                    .Rotation(turn)
                    .Scale({static_cast<float>(width), 1.5f, 0.3f})
                    .Look("mesh/cube", {"mat/barrier_white"})
                    .Component(BoxColliderJson("phys/concrete")));
    group.Child(std::move(block));
}

// Weighted draw in which a kind's place in `plan.kinds` sets its weight, so the newest must come
// last. Three kinds weigh 1, 1.25 and 1.5; a pick of 2.0 passes the first, leaves 1.0 and lands on
// the second. The list must not be empty.
ObstacleKind PickKind(const LevelPlan& plan, Rng& rng) {
    // The newest kinds come up more often, so every level shows what it brings.
    double total = 0;
    std::vector<double> weights;
    for (size_t i = 0; i < plan.kinds.size(); ++i) {
        weights.push_back(1.0 + 0.25 * static_cast<double>(i));
        total += weights.back();
    }
    double pick = rng.Range(0, total);
    for (size_t i = 0; i < plan.kinds.size(); ++i) {
        if (pick < weights[i]) return plan.kinds[i];
        pick -= weights[i];
    }
    // Catches a pick that rounding leaves at or beyond the last weight.
    return plan.kinds.back();
}

// Samples the road at the gate and 5 m to either side, which covers the straight corridor and 2 m
// more.
bool FlatAround(const RoadPath& path, double s) {
    for (double d : {-kCorridor - 2, 0.0, kCorridor + 2})
        if (!path.At(s + d).flat) return false;
    return true;
}

}  // namespace

// Linear between neighbouring points and constant beyond both ends. The points must be in
// ascending order of `s`, since the first one at or past `s` ends the search. Between (38, 1) and
// (52, -2), s = 45 gives -0.5.
double OffsetAt(const std::vector<DrivePoint>& line, double s) {
    if (line.empty()) return 0;
    if (s <= line.front().s) return line.front().offset;
    for (size_t i = 1; i < line.size(); ++i) {
        if (s <= line[i].s) {
            const double t = (s - line[i - 1].s) / std::max(1e-9, line[i].s - line[i - 1].s);
            return line[i - 1].offset + (line[i].offset - line[i - 1].offset) * t;
        }
    }
    return line.back().offset;
}

Gates PlaceGates(const LevelPlan& plan, const RoadLayout& layout, Rng& rng) {
    Gates gates;
    const double half = plan.roadWidth / 2;
    const double maxOffset = half - plan.gap / 2 - kWallClearance;
    gates.line.push_back({0, 0});
    int index = 0;
    double lastS = 0, lastOffset = 0;
    int side = rng.Chance(0.5) ? 1 : -1;
    for (double s = kFirstGate; s < layout.finishS - kClearBeforeFinish;
         s += plan.gateSpacing * rng.Range(0.85, 1.15)) {
        if (!FlatAround(layout.path, s)) continue;
        // The crossing is the challenge of its stretch: no gate on it, nor in its two right
        // angles (a gate there, reached at speed off the first straight or pulling away from
        // the lanes, failed more drivers than the rest of the level), and the line runs
        // through its middle.
        if (layout.HasCrossing() && s > layout.crossingTurnFrom - kCorridor - 8 &&
            s < layout.crossingTurnTo + kCorridor + 8) {
            if (lastS < layout.crossingTo) {
                gates.line.push_back({layout.crossingFrom, 0});
                gates.line.push_back({layout.crossingTo, 0});
                lastS = layout.crossingTo;
                lastOffset = 0;
            }
            continue;
        }
        // Alternate sides, as far as the car can move across in the road it has.
        const double reach = kMaxDrift * std::max(0.0, (s - kCorridor) - lastS);
        const double want = side * maxOffset * rng.Range(0.45, 1.0);
        const double offset = std::clamp(want, std::max(-maxOffset, lastOffset - reach),
                                         std::min(maxOffset, lastOffset + reach));
        side = -side;

        GateFrame g{layout.path.At(s), index};
        const GateFrame behind{layout.path.At(s + kCrateRowPitch), index};
        const double gapFrom = offset - plan.gap / 2, gapTo = offset + plan.gap / 2;
        const ObstacleKind kind = PickKind(plan, rng);
        ++gates.counts[ObstacleKindName(kind)];
        // The blocked stretches either side of the gap, each from the wall inwards.
        struct Stretch {
            double from, to;
            bool rightSide;
        };
        const Stretch stretches[] = {{-half, gapFrom, false}, {gapTo, half, true}};
        for (const Stretch& st : stretches) {
            if (st.to - st.from < 0.7) continue;
            switch (kind) {
                case ObstacleKind::Cones:
                    Cones(gates.obstacles, g, st.from + 0.1, st.to);
                    break;
                case ObstacleKind::Barrier:
                    Barriers(gates.obstacles, g, st.from, st.to);
                    break;
                case ObstacleKind::Crates:
                    // Turned a little, a crate reaches past its square: clear of both walls.
                    Crates(gates.obstacles, g, behind, st.from + 0.1, st.to - 0.1, rng);
                    break;
                case ObstacleKind::Bollards:
                    Bollards(gates.obstacles, g, st.from + 0.1, st.to);
                    break;
                case ObstacleKind::SwingBarrier:
                    if (st.to - st.from >= 1.5)
                        SwingBarrier(gates.obstacles, g, st.from, st.to, st.rightSide);
                    else
                        Cones(gates.obstacles, g, st.from + 0.1, st.to);
                    break;
                case ObstacleKind::SlideBarrier:
                    if (st.to - st.from >= 1.5)
                        SlideBarrier(gates.obstacles, g, st.from, st.to);
                    else
                        Cones(gates.obstacles, g, st.from + 0.1, st.to);
                    break;
            }
        }
        gates.line.push_back({s - kCorridor, offset});
        gates.line.push_back({s + kCorridor, offset});
        lastS = s + kCorridor;
        lastOffset = offset;
        ++index;
    }
    // Back to the middle for the finish.
    gates.line.push_back({std::max(lastS + 12, layout.finishS - 15), 0});
    gates.line.push_back({layout.finishS + 5, 0});
    return gates;
}

}  // namespace sd
