/*
 * Names the thing the car hit by walking from the hit entity up through its parents; the nearest
 * one that is a traffic car or has a known name prefix decides.
 */
#include "gameplay/ObstacleName.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/core/Entity.h"

#include "gameplay/TrafficCar.h"

namespace sd {
namespace {

struct Kind {
    std::string_view prefix;  // of the entity's name, as the levels name their parts
    const char* kind;
};

// Longest prefixes first where one starts another ("TrafficWall" before "Traffic").
constexpr Kind kKinds[] = {
    {"TrafficWall", "concrete barrier"},
    {"Walls", "building"},
    {"Wall", "concrete barrier"},
    {"BarrierBlock", "barrier"},
    {"Barrier", "barrier"},
    {"Crate", "crate"},
    {"Rock", "rock"},
    {"TreeFallen", "fallen tree"},
    {"Tree", "tree"},
    {"Trunk", "tree"},
    {"Leaves", "tree"},
    {"Bush", "bush"},
    {"Pillar", "pillar"},
    {"Bollard", "bollard"},
    {"Cone", "traffic cone"},
    {"Building", "building"},
    {"Roof", "building"},
    {"PostLeft", "post"},
    {"PostRight", "post"},
    {"Post", "post"},
    {"Arch", "finish arch"},
    {"FinishArch", "finish arch"},
    {"Frame", "frame"},
    {"Ramp", "ramp"},
    {"Hill", "hill"},
};

// The first match wins, so the order of kKinds matters: with "Wall" before "Walls", a building
// would be called a concrete barrier. Matching is case-sensitive, and nullptr means that no prefix
// fits.
const char* KindOf(std::string_view name) {
    for (const Kind& k : kKinds)
        if (name.substr(0, k.prefix.size()) == k.prefix) return k.kind;
    return nullptr;
}

}  // namespace

std::string ObstacleName(const Entity& hit) {
    for (const Transform* t = &hit.GetTransform(); t; t = t->Parent()) {
        // The component is tested before the name, so an entity with a TrafficCar is called that
        // whatever its name.
        if (t->GetEntity().GetComponent<TrafficCar>()) return "traffic car";
        if (const char* kind = KindOf(t->GetEntity().name)) return kind;
    }
    std::string name = hit.name;
    // std::tolower is undefined for most negative values, hence the unsigned char.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.empty() ? "obstacle" : name;
}

}  // namespace sd
