/*
 * Keeps the debug shapes of a frame in one list for the whole program. Collect empties it and lets
 * the drawers refill it through Sphere and Line; the renderer reads Requests right after, and the
 * shapes stay until the next Collect or Clear.
 */
#include "platform/render/DebugDraw.h"

#include "platform/core/Engine.h"

namespace sd {
namespace {
// One program, one frame loop: the requests of the frame being drawn.
std::vector<DebugShape>& Store() {
    static std::vector<DebugShape> shapes;
    return shapes;
}
}  // namespace

void DebugDraw::Sphere(Vector3 center, float radius, Color color) {
    Store().push_back(DebugShape{DebugShape::Kind::Sphere, center, center, radius, color});
}

void DebugDraw::Line(Vector3 from, Vector3 to, Color color) {
    Store().push_back(DebugShape{DebugShape::Kind::Line, from, to, 0, color});
}

void DebugDraw::Collect(const Engine& engine) {
    Clear();
    // Gathered first, so no drawer's code runs inside the walk over the entities.
    std::vector<DebugDrawer*> drawers;
    engine.ForEachActiveEntity([&](Entity& e) {
        for (const auto& c : e.Components())
            if (auto* d = dynamic_cast<DebugDrawer*>(c.get())) drawers.push_back(d);
        return true;
    });
    for (DebugDrawer* d : drawers) Engine::Guard("debug drawing", [&] { d->OnDrawDebug(); });
}

const std::vector<DebugShape>& DebugDraw::Requests() { return Store(); }

void DebugDraw::Clear() { Store().clear(); }

}  // namespace sd
