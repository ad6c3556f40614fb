/*
 * Dresses the land beside a level's road in passes along it: grass, then trees with rocks and
 * bushes, buildings, fields, hills, and last the pillars that hold the road up. Two sets of
 * circles steer the passes from trees to hills: one for the ground that must stay free, one for
 * what earlier passes have put down, so an earlier pass wins a spot over a later one. Randomness
 * comes from two streams, the caller's and a local one seeded by level. Both are read in sequence,
 * so adding, dropping or moving a draw changes what follows on that stream.
 */
#include "levelgen/Scenery.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace sd {
namespace {

constexpr double kTile = 40;  // metres a side of a grass tile
constexpr double kGrassReach =
    130;                     // metres from the road that get grass: the edge stays out of view
constexpr double kCell = 8;  // metres a side of the lookup grid

using Cell = std::pair<int, int>;
// Floor, not a plain cast: x = -3 belongs in cell -1, while a cast would give 0 and make the cells
// around the origin twice as wide.
Cell CellOf(double x, double z) {
    return {static_cast<int>(std::floor(x / kCell)), static_cast<int>(std::floor(z / kCell))};
}

// Things on the ground, found by where they are.
class Footprints {
public:
    void Add(Vector3 p, double radius) {
        // A footprint is filed only under the cell of its centre, however far it spreads. The
        // largest radius is kept so that Near can look far enough to find it.
        cells_[CellOf(p.x, p.z)].push_back({p, radius});
        maxRadius_ = std::max(maxRadius_, radius);
    }
    // The distance from p to the nearest footprint's edge, up to `limit`.
    bool Near(Vector3 p, double radius) const {
        // The search must span the asked radius plus the largest one stored. With 1.6 asked and
        // 6.5 stored that is 8.1 m, so n = 2 and 25 cells are looked up. One very large footprint
        // therefore makes each later lookup in the same set dearer.
        const double reach = radius + maxRadius_;
        const int n = static_cast<int>(std::ceil(reach / kCell));
        const Cell c = CellOf(p.x, p.z);
        for (int i = c.first - n; i <= c.first + n; ++i) {
            for (int j = c.second - n; j <= c.second + n; ++j) {
                auto it = cells_.find({i, j});
                if (it == cells_.end()) continue;
                for (const auto& [q, r] : it->second) {
                    const double dx = p.x - q.x, dz = p.z - q.z;
                    // Height plays no part, and circles that only touch count as apart.
                    if (dx * dx + dz * dz < (radius + r) * (radius + r)) return true;
                }
            }
        }
        return false;
    }

private:
    std::map<Cell, std::vector<std::pair<Vector3, double>>> cells_;
    double maxRadius_ = 0;
};

// A trunk and a crown, side by side under the scenery (no parent of their own: fewer entities).
void Tree(SceneNode& group, int index, Vector3 at, double size, bool pine) {
    const float s = static_cast<float>(size);
    const std::string name = "Tree_" + std::to_string(index);
    group.Child(SceneNode(name + "_Trunk")
                    .Static()
                    .Position(at + Vector3{0, 1.0f * s, 0})
                    .Scale({0.35f * s, 1.0f * s, 0.35f * s})
                    .Look("mesh/cylinder", {"mat/tree_trunk"}));
    if (pine) {
        group.Child(SceneNode(name + "_Leaves")
                        .Static()
                        .Position(at + Vector3{0, 3.0f * s, 0})
                        .Scale({2.2f * s, 3.0f * s, 2.2f * s})
                        .Look("mesh/cone", {"mat/tree_leaves"}));
    } else {
        group.Child(SceneNode(name + "_Leaves")
                        .Static()
                        .Position(at + Vector3{0, 2.6f * s, 0})
                        .Scale({2.4f * s, 1.3f * s, 2.4f * s})
                        .Look("mesh/rock", {"mat/tree_leaves_light"}));
    }
}

// A low round shrub: one entity, lighter than the trees.
void Bush(SceneNode& group, int index, Vector3 at, double size, Rng& variety) {
    // Takes its random numbers from the variety stream alone, so a bush does not disturb the
    // caller's stream.
    const float s = static_cast<float>(size * variety.Range(0.9, 1.4));
    group.Child(
        SceneNode("Bush_" + std::to_string(index))
            .Static()
            .Position(at + Vector3{0, 0.35f * s, 0})
            .Rotation({0, static_cast<float>(variety.Range(0, 360)), 0})
            .Scale({1.8f * s, 1.1f * s, 1.6f * s})
            .Look("mesh/rock", {variety.Chance(0.5) ? "mat/tree_leaves_light" : "mat/bush_green"}));
}

SceneNode Building(int index, Vector3 at, double yaw, Rng& rng, const char* roof) {
    static const char* const kWalls[] = {"mat/building_cream", "mat/building_brick",
                                         "mat/building_blue"};
    // The three sizes and then the wall are drawn from the caller's stream in this order.
    const float w = static_cast<float>(rng.Range(6, 10)), d = static_cast<float>(rng.Range(6, 9)),
                h = static_cast<float>(rng.Range(3.5, 8));
    const Vector3 turn{0, static_cast<float>(yaw), 0};
    // Relies on Int leaving out its upper bound; the bound must change along with the length of
    // the array.
    const char* wall = kWalls[rng.Int(0, 3)];
    SceneNode house("Building_" + std::to_string(index));
    // The house itself is not turned. Walls and roof both sit on its vertical axis, so giving each
    // the same yaw keeps them aligned.
    house.Static().Position(at);
    house.Child(SceneNode("Walls")
                    .Static()
                    .Position({0, h / 2, 0})
                    .Rotation(turn)
                    .Scale({w, h, d})
                    .Look("mesh/cube", {wall}));
    house.Child(SceneNode("Roof")
                    .Static()
                    .Position({0, h + 0.9f, 0})
                    .Rotation(turn)
                    .Scale({w + 0.4f, 1.8f, d + 0.4f})
                    .Look("mesh/roof", {roof}));
    return house;
}

}  // namespace

Scenery PlaceScenery(const LevelPlan& plan, const RoadLayout& layout, Rng& rng,
                     const std::vector<Footprint>& clear) {
    Scenery out;
    out.ground.Static().Component(MarkerJson("XCombine"));
    out.scenery.Static().Component(MarkerJson("XCombine"));
    out.supports.Static().Component(MarkerJson("XCombine"));
    const double half = plan.roadWidth / 2;
    const std::vector<RoadPath::Sample> samples = layout.path.Samples(2.0);

    // The road, its walls and the traffic road are taken.
    Footprints taken;
    // The road becomes a chain of circles 1.5 m wider than it on either side. Trees start at half
    // + 3.5 and need half + 1.5 + 1.6 = half + 3.1, so beside a straight, level stretch they pass;
    // the test matters where the road bends back or another stretch runs close.
    for (const RoadPath::Sample& s : samples) taken.Add(s.position, half + 1.5);
    // Grass reaches along the traffic road too, a little less far.
    std::vector<RoadPath::Sample> grassAt = samples;
    if (layout.HasCrossing()) {
        const TrafficRoad t = TrafficRoadOf(plan, layout);
        for (double z = t.back; z <= t.front; z += 2) {
            taken.Add({(t.left + t.right) / 2, 0, static_cast<float>(z)}, 6.5);
            // z moves in steps of 2, so this holds at 0, 20, 40 m and so on: one grass sample in
            // ten steps is plenty for tiles 40 m wide.
            if (std::fmod(z - t.back, 20) < 1)
                grassAt.push_back({{(t.left + t.right) / 2, 0, static_cast<float>(z)}, 0});
        }
    }
    // The finish arch and the run-out past it stay clear.
    taken.Add(layout.path.At(layout.finishS).position, half + 4);
    for (const Footprint& f : clear) taken.Add(f.at, f.radius);

    // Grass: tiles of a grid near the road.
    std::set<Cell> tiles;
    // Neighbouring samples reach mostly the same tiles; the set keeps one of each. Its sorted
    // order also makes the numbering below independent of the order of the samples.
    for (const RoadPath::Sample& s : grassAt) {
        // 130 / 40 rounds up to 4, so 9 by 9 tiles are tried around each sample. A fifth tile out
        // has its centre at least 180 m away, beyond the 150 m limit below.
        const int n = static_cast<int>(std::ceil(kGrassReach / kTile));
        const int ci = static_cast<int>(std::floor(s.position.x / kTile)),
                  cj = static_cast<int>(std::floor(s.position.z / kTile));
        for (int i = ci - n; i <= ci + n; ++i) {
            for (int j = cj - n; j <= cj + n; ++j) {
                const double cx = (i + 0.5) * kTile - s.position.x,
                             cz = (j + 0.5) * kTile - s.position.z;
                // The distance is taken to the tile's centre, hence the extra half tile: 130 + 20
                // = 150 m.
                if (cx * cx + cz * cz <= (kGrassReach + kTile / 2) * (kGrassReach + kTile / 2))
                    tiles.insert({i, j});
            }
        }
    }
    int tile = 0;
    for (const Cell& c : tiles) {
        // The plane mesh is 10 m a side, so a 40 m tile needs a scale of 4.
        out.ground.Child(
            SceneNode("Grass_" + std::to_string(tile++))
                .Static()
                .Position({static_cast<float>((c.first + 0.5) * kTile), kGrassHeight,
                           static_cast<float>((c.second + 0.5) * kTile)})
                .Scale({static_cast<float>(kTile / 10), 1, static_cast<float>(kTile / 10)})
                .Look("mesh/plane", {"mat/grass_green"}, false));
    }

    // Variety drawn apart from the main draws, so that the obstacles stay where they were.
    Rng variety(0xF1E1D5ull + static_cast<uint64_t>(plan.level) * 104729u);

    // Trees and rocks on both sides, thinning out away from the road.
    const double step = 100.0 / plan.treesPer100m;
    // Separate from the taken ground, which lets a later pass ask for different clearances from
    // the two, as the buildings do.
    Footprints placed;
    const double end = layout.finishS + RoadLayout::kRunOut;
    // The tree density must be above zero, as it sets the advance of this loop. A density of 20
    // gives a step of 5 m, with one try on each side of the road per step.
    for (double s = -RoadLayout::kBehindSpawn; s < end; s += step) {
        for (int side = -1; side <= 1; side += 2) {
            // The shift of up to half a step either way breaks up the even spacing without leaving
            // gaps between the ranges.
            const RoadPath::Frame f = layout.path.At(s + rng.Range(-step / 2, step / 2));
            // The power pulls the draws towards the road: a draw of 0.5 gives about 0.31, or 8.6 m
            // of the possible 28, so half the tries land in the nearest third of the strip.
            const double lateral = half + 3.5 + std::pow(rng.Uniform(), 1.7) * 28;
            Vector3 at = f.position + f.right * static_cast<float>(side * lateral);
            at.y = kGrassHeight;
            const bool rock = rng.Chance(0.22);
            const double radius = rock ? 1.2 : 1.6;
            // A rejected try skips the draws further down. Changing a radius or the clear list can
            // thus shift the caller's stream for what comes after, not just remove one tree.
            if (taken.Near(at, radius) || placed.Near(at, radius)) continue;
            placed.Add(at, radius);
            if (rock) {
                const float size = static_cast<float>(rng.Range(0.8, 2.2));
                out.scenery.Child(
                    SceneNode("Rock_" + std::to_string(out.rocks++))
                        .Static()
                        .Position({at.x, kGrassHeight + 0.25f * size, at.z})
                        .Rotation({0, static_cast<float>(rng.Range(0, 360)), 0})
                        .Scale({size * static_cast<float>(rng.Range(0.9, 1.4)), size * 0.8f, size})
                        .Look("mesh/rock", {"mat/rock_grey"}));
            } else {
                // Size and kind are drawn before the choice between bush and tree, and the kind
                // even when a bush ignores it, so that choice leaves the caller's stream in step.
                const double size = rng.Range(0.8, 1.3);
                const bool pine = rng.Chance(0.6);
                if (variety.Chance(0.3)) {
                    Bush(out.scenery, out.bushes++, at, size, variety);
                } else {
                    Tree(out.scenery, out.trees++, at, size, pine);
                }
            }
        }
    }

    // A few buildings further out, facing the road.
    for (double s = 20; s < end; s += rng.Range(45, 80)) {
        const int side = rng.Chance(0.5) ? 1 : -1;
        const RoadPath::Frame f = layout.path.At(s);
        Vector3 at =
            f.position + f.right * static_cast<float>(side * (half + 14 + rng.Range(0, 16)));
        at.y = kGrassHeight;
        // Asks for 7 m from the road but 6 m from other scenery. The advance to the next building
        // is drawn even after a rejection, since continue still runs the loop's last part.
        if (taken.Near(at, 7) || placed.Near(at, 6)) continue;
        placed.Add(at, 6);
        // Red is listed twice to double its share of the draws.
        static const char* const kRoofs[] = {"mat/roof_red", "mat/roof_red", "mat/roof_slate",
                                             "mat/roof_brown"};
        out.scenery.Child(Building(out.buildings++, at, f.yaw, rng, kRoofs[variety.Int(0, 4)]));
    }

    // Fields in the open beyond the trees: patches of colour that break up the grass.
    for (double s = variety.Range(10, 60); s < end; s += variety.Range(70, 130)) {
        const int side = variety.Chance(0.5) ? 1 : -1;
        const float length = static_cast<float>(variety.Range(24, 40)),
                    width = static_cast<float>(variety.Range(16, 26));
        const RoadPath::Frame f = layout.path.At(s);
        // Adding half the width keeps the near edge at half + 36 whatever the width, past the
        // outermost tree centres at half + 31.5.
        Vector3 at = f.position + f.right * static_cast<float>(side * (half + 36 + width / 2));
        at.y = kGrassHeight;
        // Drawn before the test below, so a rejected field uses as many draws as an accepted one
        // and the later fields keep their shapes.
        const int kind = variety.Int(0, 3);
        // Half the diagonal, so the circle holds the whole rectangle at any yaw: 30 by 16 m gives
        // 34 / 2 = 17 m.
        const double reach = std::hypot(length, width) / 2;
        if (taken.Near(at, reach) || placed.Near(at, reach)) continue;
        placed.Add(at, reach);
        static const char* const kFields[] = {"mat/field_wheat", "mat/field_meadow",
                                              "mat/field_soil"};
        // Raised 5 cm so that the field does not share a depth with the grass. Its length runs
        // along the road.
        out.scenery.Child(SceneNode("Field_" + std::to_string(out.fields++))
                              .Static()
                              .Position({at.x, at.y + 0.05f, at.z})
                              .Rotation({0, f.yaw, 0})
                              .Scale({width / 10, 1, length / 10})
                              .Look("mesh/plane", {kFields[kind]}, false));
    }

    // Low hills far out give the horizon a shape.
    for (double s = variety.Range(0, 80); s < end + 80; s += variety.Range(110, 180)) {
        const int side = variety.Chance(0.5) ? 1 : -1;
        const float across = static_cast<float>(variety.Range(45, 75)),
                    high = static_cast<float>(variety.Range(16, 28));
        // Tries past the end use the frame at the end, still moved out sideways. Steps are at
        // least 110 m and the overrun is 80, so at most one try is held back like this.
        const RoadPath::Frame f = layout.path.At(std::min(s, end));
        Vector3 at = f.position + f.right * static_cast<float>(side * (half + 95 + across / 2));
        at.y = kGrassHeight;
        if (taken.Near(at, across * 0.6) || placed.Near(at, across * 0.6)) continue;
        placed.Add(at, across * 0.6);
        // The hill is sunk by 0.3 of its height: one 20 m high has its origin 6 m below the grass.
        out.scenery.Child(
            SceneNode("Hill_" + std::to_string(out.hills++))
                .Static()
                .Position({at.x, at.y - high * 0.3f, at.z})
                .Rotation({0, static_cast<float>(variety.Range(0, 360)), 0})
                .Scale({across, high, across * static_cast<float>(variety.Range(0.7, 1.1))})
                .Look("mesh/rock", {"mat/hill_green"}, false));
    }

    // Pillars under raised road, in pairs.
    int pillar = 0;
    for (double s = 0; s < end; s += 8) {
        const RoadPath::Frame f = layout.path.At(s);
        const float top = f.position.y - 0.2f;  // underside of the road
        // Low road gets no pillars: the surface must be at least 1 m up, as the underside is taken
        // 0.2 m below it.
        if (top < 0.8f) continue;
        // Pillars run from the underside down to the grass, not to zero. Road at 3 m gives a top
        // of 2.8, a height of 3.05 and a centre at 1.275.
        const float height = top - kGrassHeight;
        for (int side = -1; side <= 1; side += 2) {
            // Set 0.8 m in from the road's edge. Only x and z are used from here, so both pillars
            // of a pair share the top taken at the centre line.
            Vector3 at = f.position + f.right * static_cast<float>(side * (half - 0.8));
            out.supports.Child(SceneNode("Pillar_" + std::to_string(pillar++))
                                   .Static()
                                   .Position({at.x, top - height / 2, at.z})
                                   .Scale({0.7f, height / 2, 0.7f})
                                   .Look("mesh/cylinder", {"mat/wall_grey"}));
        }
    }
    return out;
}

}  // namespace sd
