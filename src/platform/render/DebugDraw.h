#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace sd {

class Engine;

// One editor drawing request: a wire sphere or a line in world space.
struct DebugShape {
    enum class Kind { Sphere, Line };
    Kind kind = Kind::Sphere;
    Vector3 from;      // sphere centre, or line start
    Vector3 to;        // line end; unused for spheres
    float radius = 0;  // world units; spheres only
    Color color = Color::White();
};

// What a component implements to take part in editor drawing.
class DebugDrawer {
public:
    virtual ~DebugDrawer() = default;
    virtual void OnDrawDebug() = 0;
};

// Editor debug drawing: components record spheres and lines here; the window draws the
// recorded requests after the frame, tests read them. Nothing is drawn headless.
class DebugDraw {
public:
    static void Sphere(Vector3 center, float radius, Color color);
    static void Line(Vector3 from, Vector3 to, Color color);

    // Clears the requests, then asks every component of an active entity that is a
    // DebugDrawer to record its shapes. Errors of one drawer are logged and the rest go on.
    static void Collect(const Engine& engine);

    static const std::vector<DebugShape>& Requests();
    static void Clear();
};

}  // namespace sd
