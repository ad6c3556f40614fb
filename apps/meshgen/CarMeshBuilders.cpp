/*
 * Turns the numbers of a car design into a body mesh and a wheel mesh, and writes a mesh out as
 * text. The body starts as a side profile with the wheel arches cut into its lower edge, extruded
 * across the car; the cabin, lamps and optional extras are then added as separate solids that
 * overlap it or stand just off it. All parts go into one MeshBuilder, whose sub-mesh numbers are
 * the material slots. Lengths are in metres, with x across the car, y up from the ground and z
 * towards the front. In the 2D outlines a point's x holds z and its y holds the height.
 */
#include "meshgen/CarMeshBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "meshgen/MeshBuilder.h"

namespace sd {
namespace {

constexpr float kArchGap = 0.06f;  // metres between tyre and arch
// Steps along one arch; both ends are included, so an arch adds seven points to the profile.
constexpr int kArchSegments = 6;
// Without this distance a pane would lie in the same plane as the paint behind it and the two
// would flicker.
constexpr float kGlassLift = 0.012f;  // metres glass and lamps stand off their face

Vector3 Lerp3(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// Highest point of the outline above `z`.
float OutlineTop(const std::vector<Vector2>& outline, float z) {
    // Stays at -1 when no sloping or level piece of the outline covers z, which is below any real
    // body.
    float top = -1;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        Vector2 p = outline[i], q = outline[i + 1];
        // A vertical piece would divide by zero below; its ends are normally also the ends of its
        // neighbours.
        if (p.x == q.x) continue;
        if (z < std::min(p.x, q.x) || z > std::max(p.x, q.x)) continue;
        // Linear interpolation along the piece: from (2, 0.8) to (1, 1.0), z = 1.5 gives 0.8 + 0.2
        // * 0.5 = 0.9.
        top = std::max(top, p.y + (q.y - p.y) * (z - p.x) / (q.x - p.x));
    }
    return top;
}

// The outline closed by the bottom edge, front to rear, with an arch over each axle.
std::vector<Vector2> BodyProfile(const CarDesign& d) {
    const CarShape& s = d.shape;
    // The wheel centre sits one radius above the ground, so the tyre touches y = 0 and the arch
    // peaks at twice the radius plus the gap.
    const float a = d.wheels.radius + kArchGap, cy = d.wheels.radius;
    if (s.outline.size() < 3) throw std::invalid_argument(d.templateName + ": outline too short");
    // The arch circle must cross the bottom edge at two points. This also keeps the argument of
    // asin below strictly between -1 and 1.
    if (s.bodyBottom <= cy - a || s.bodyBottom >= cy + a)
        throw std::invalid_argument(d.templateName + ": body bottom " +
                                    std::to_string(s.bodyBottom) + " m misses the wheel arches");
    std::vector<Vector2> profile = s.outline;
    // The angle at which the arch circle meets the bottom edge. With radius 0.3, a is 0.36; a body
    // bottom of 0.12 gives asin(-0.5), or -30 degrees, and the arch sweeps 240 degrees from there
    // to 210, in steps of 40.
    const float start = std::asin((s.bodyBottom - cy) / a);
    // The front arch is added first, so the outline has to start at the rear and end at the front;
    // otherwise the closed profile would cross itself and could not be triangulated.
    for (float zc : {d.wheels.frontZ, d.wheels.rearZ}) {
        // At least 5 cm of body must remain beyond each arch, and the next test asks for 4 cm
        // above its peak.
        if (zc + a > d.FrontZ() - 0.05f || zc - a < d.RearZ() + 0.05f)
            throw std::invalid_argument(d.templateName + ": the arch at z = " + std::to_string(zc) +
                                        " m runs off the body");
        if (cy + a > OutlineTop(s.outline, zc) - 0.04f)
            throw std::invalid_argument(d.templateName + ": the arch at z = " + std::to_string(zc) +
                                        " m cuts through the top");
        for (int i = 0; i <= kArchSegments; ++i) {
            float t = start + (kPi - 2 * start) * static_cast<float>(i) / kArchSegments;
            profile.push_back({zc + a * std::cos(t), cy + a * std::sin(t)});
        }
    }
    return profile;
}

// A pane set into the quad face b0 b1 t1 t0 (bottom edge b0 to b1, top edge t0 to t1), over the
// share [s0, s1] along it and [u0, u1] up it, lifted off the face towards `outward`.
void Pane(MeshBuilder& mb, int sub, Vector3 b0, Vector3 b1, Vector3 t1, Vector3 t0, float s0,
          float s1, float u0, float u1, Vector3 outward) {
    // Maps a share along and a share up the face to a point, blending the bottom and top edges
    // first, so a pane follows the taper of the cabin.
    auto at = [&](float s, float u) { return Lerp3(Lerp3(b0, b1, s), Lerp3(t0, t1, s), u); };
    // The corners may run either way round; the normal is flipped to agree with outward, so that
    // the lift never pushes the glass into the cabin.
    Vector3 n = Vector3::Cross(b1 - b0, t0 - b0).Normalized();
    if (Vector3::Dot(n, outward) < 0) n = n * -1.0f;
    Vector3 lift = n * kGlassLift;
    mb.Face(sub, {at(s0, u0) + lift, at(s1, u0) + lift, at(s1, u1) + lift, at(s0, u1) + lift}, n);
}

void Cabin(MeshBuilder& mb, const CarDesign& d) {
    const CarShape& s = d.shape;
    const float bw = s.cabinBottomWidth / 2, tw = s.cabinTopWidth / 2;
    MeshBuilder::Corners c = {Vector3(-bw, s.cabinBottomY, s.cabinBottomRear),
                              Vector3(bw, s.cabinBottomY, s.cabinBottomRear),
                              Vector3(bw, s.cabinBottomY, s.cabinBottomFront),
                              Vector3(-bw, s.cabinBottomY, s.cabinBottomFront),
                              Vector3(-tw, s.cabinTopY, s.cabinTopRear),
                              Vector3(tw, s.cabinTopY, s.cabinTopRear),
                              Vector3(tw, s.cabinTopY, s.cabinTopFront),
                              Vector3(-tw, s.cabinTopY, s.cabinTopFront)};
    // The corners above follow the ring order Hexa expects, which the pane calls below index too.
    // The -1 leaves out the underside, and the second entry is the roof.
    mb.Hexa(c, {-1, s.accentRoof ? kBodyAccent : kBodyPaint, kBodyPaint, kBodyPaint, kBodyPaint,
                kBodyPaint});
    // Windscreen and rear window.
    Pane(mb, kBodyGlass, c[3], c[2], c[6], c[7], 0.07f, 0.93f, 0.1f, 0.9f, {0, 0, 1});
    Pane(mb, kBodyGlass, c[0], c[1], c[5], c[4], 0.1f, 0.9f, 0.14f, 0.86f, {0, 0, -1});
    // Side glass, rear to front along each side; vans keep their load space closed.
    for (int side = 0; side < 2; ++side) {
        const Vector3 b0 = side ? c[1] : c[0], b1 = side ? c[2] : c[3];
        const Vector3 t0 = side ? c[5] : c[4], t1 = side ? c[6] : c[7];
        const Vector3 out{side ? 1.0f : -1.0f, 0, 0};
        // Shares run from the rear, so a sideGlassFrom of 0.4 leaves the rear 40 percent closed;
        // the lower limit of 0.07 keeps a strip of frame behind the glass.
        const float from = std::max(0.07f, s.sideGlassFrom);
        // Two windows leave a pillar from 0.48 to 0.54 of the length, which needs sideGlassFrom to
        // be under 0.48.
        if (s.twoSideWindows) {
            Pane(mb, kBodyGlass, b0, b1, t1, t0, from, 0.48f, 0.14f, 0.86f, out);
            Pane(mb, kBodyGlass, b0, b1, t1, t0, 0.54f, 0.93f, 0.14f, 0.86f, out);
        } else {
            Pane(mb, kBodyGlass, b0, b1, t1, t0, from, 0.93f, 0.14f, 0.86f, out);
        }
        // Mirror at the front of the door.
        mb.Box(kBodyTrim,
               {(side ? 1.0f : -1.0f) * (bw + 0.07f), s.cabinBottomY + 0.1f,
                s.cabinBottomFront - 0.2f},
               {0.12f, 0.1f, 0.16f});
    }
}

void Lamps(MeshBuilder& mb, const CarDesign& d) {
    const CarShape& s = d.shape;
    // The lamp centres lie 0.28 in from the sides. At a width of 1.8, x is 0.62, the headlamps
    // begin at 0.45 and the grille ends at 0.37, leaving 8 cm between them.
    const float front = d.FrontZ(), rear = d.RearZ(), x = s.width / 2 - 0.28f;
    for (float side : {-1.0f, 1.0f}) {
        mb.Box(kBodyHeadlight, {side * x, s.headlightY, front},
               {0.34f, 0.14f, 2 * kGlassLift + 0.02f});
        mb.Box(kBodyTaillight, {side * x, s.taillightY, rear},
               {0.3f, 0.16f, 2 * kGlassLift + 0.02f});
    }
    // Grille between the headlamps, bumpers at both ends.
    mb.Box(kBodyTrim, {0, s.headlightY - 0.02f, front}, {2 * x - 0.5f, 0.16f, 0.03f});
    const float bumperY = s.bodyBottom + 0.1f;
    // The box reaches from 4 cm inside the body to 10 cm in front of it, so no gap shows at the
    // join.
    mb.Box(kBodyTrim, {0, bumperY, front + 0.03f}, {s.width + 0.04f, 0.18f, 0.14f});
    mb.Box(kBodyTrim, {0, bumperY, rear - 0.03f}, {s.width + 0.04f, 0.18f, 0.14f});
}

// Each extra depends on its own field: a false flag, or a zero stripe height or cargo length, adds
// nothing.
void Extras(MeshBuilder& mb, const CarDesign& d) {
    const CarShape& s = d.shape;
    const float w = s.width / 2, front = d.FrontZ(), rear = d.RearZ();
    if (s.stripeY > 0) {
        // Along each side, between the arches and the belt.
        const float length = d.Length() - 0.3f, mid = (front + rear) / 2;
        for (float side : {-1.0f, 1.0f})
            mb.Box(kBodyAccent, {side * (w + 0.004f), s.stripeY, mid}, {0.012f, 0.06f, length});
    }
    if (s.bed) {
        // The load floor, seen from above, framed by the body's own sides.
        const float y = OutlineTop(s.outline, rear + 0.1f) + 0.004f;
        // The floor height is sampled once, at z0, so the outline should be level from there to
        // the cabin.
        const float z0 = rear + 0.1f, z1 = s.cabinBottomRear - 0.1f, x = w - 0.1f;
        mb.Face(kBodyTrim, {{-x, y, z0}, {x, y, z0}, {x, y, z1}, {-x, y, z1}}, {0, 1, 0});
    }
    if (s.spoiler) {
        // The deck height is taken at the blade's own z; the posts rise 0.2 from it and end inside
        // the blade.
        const float top = OutlineTop(s.outline, rear + 0.2f);
        mb.Box(kBodyAccent, {0, top + 0.2f, rear + 0.2f}, {s.width - 0.08f, 0.05f, 0.32f});
        for (float side : {-1.0f, 1.0f})
            mb.Box(kBodyTrim, {side * (w - 0.3f), top + 0.1f, rear + 0.22f}, {0.06f, 0.2f, 0.12f});
    }
    if (s.roofRack) {
        const float y = s.cabinTopY + 0.06f, z0 = s.cabinTopRear + 0.1f,
                    z1 = s.cabinTopFront - 0.1f;
        const float x = s.cabinTopWidth / 2 - 0.08f;
        for (float side : {-1.0f, 1.0f})
            mb.Box(kBodyTrim, {side * x, y, (z0 + z1) / 2}, {0.06f, 0.08f, z1 - z0});
        // Three cross bars at 10, 50 and 90 percent of the rails' length, their tops level with
        // the rails.
        for (int i = 0; i < 3; ++i)
            mb.Box(kBodyTrim,
                   {0, y + 0.02f, z0 + (z1 - z0) * (0.1f + 0.4f * static_cast<float>(i))},
                   {2 * x, 0.04f, 0.06f});
    }
    if (s.bullBar) {
        const float z = front + 0.16f;
        for (float side : {-1.0f, 1.0f})
            mb.Box(kBodyTrim, {side * (w - 0.35f), s.headlightY, z}, {0.07f, 0.5f, 0.07f});
        mb.Box(kBodyTrim, {0, s.headlightY + 0.22f, z}, {s.width - 0.62f, 0.07f, 0.07f});
    }
    // cargoBoxHeight is the height of the box's top above the ground, not its own size: 2.2 over a
    // deck at 0.9 makes a box 1.3 tall centred at 1.55.
    if (s.cargoBoxLength > 0) {
        const float bottom = OutlineTop(s.outline, rear + 0.1f);
        const Vector3 size{s.width + 0.1f, s.cargoBoxHeight - bottom, s.cargoBoxLength};
        mb.Box(kBodyAccent, {0, bottom + size.y / 2, rear + size.z / 2}, size);
    }
}

std::string Number(float v, float step) {
    float r = std::round(v / step) * step;
    // A small negative such as -0.00003 rounds to minus zero, which compares equal to zero and is
    // replaced here.
    if (r == 0) r = 0;  // no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, step >= 1e-4f ? "%.4f" : "%.5f", static_cast<double>(r));
    std::string s = buf;
    // Shortest form: trailing zeros and a bare point go.
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// The parts are added in a fixed order, which sets the order of the vertices and so the bytes of
// the mesh file; a design that does not fit throws in BodyProfile before any geometry is added.
MeshRef BuildCarBodyMesh(const CarDesign& d) {
    MeshBuilder mb(kBodySlotCount);
    const float w = d.shape.width / 2;
    mb.Prism(kBodyPaint, BodyProfile(d), -w, w);
    Cabin(mb, d);
    Lamps(mb, d);
    Extras(mb, d);
    return mb.Build(d.displayName + "Body");
}

MeshRef BuildCarWheelMesh(const CarDesign& d) {
    MeshBuilder mb(kWheelSlotCount);
    const float r = d.wheels.radius, w = d.wheels.width;
    mb.CylinderX(kWheelTyre, kWheelTyre, {}, r, w, 14);
    // The rim is 2 cm wider than the tyre and the hub cross 3 cm, so each shows in front of the
    // one before instead of sharing its plane.
    mb.CylinderX(kWheelRim, kWheelRim, {}, r * 0.62f, w + 0.02f, 10);
    // A cross on the hub shows the wheel turning.
    mb.Box(kWheelHub, {}, {w + 0.03f, r * 0.16f, r * 0.95f});
    mb.Box(kWheelHub, {}, {w + 0.03f, r * 0.95f, r * 0.16f});
    return mb.Build(d.displayName + "Wheel");
}

std::string MeshFileText(const Mesh& mesh) {
    auto list = [](const std::vector<Vector3>& v, float step) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) s += ", ";
            s += "[" + Number(v[i].x, step) + ", " + Number(v[i].y, step) + ", " +
                 Number(v[i].z, step) + "]";
        }
        return s + "]";
    };
    std::string out = "{\"name\": \"" + mesh.name + "\",\n";
    out += " \"vertices\": " + list(mesh.vertices, 1e-4f) + ",\n";
    out += " \"normals\": " + list(mesh.normals, 1e-4f) + ",\n";
    out += " \"subMeshes\": [";
    // A sub-mesh without triangles is still written, as an empty list, because its position in the
    // list is its slot number.
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        out += s ? ",\n  [" : "\n  [";
        const auto& tris = mesh.GetTriangles(s);
        for (size_t i = 0; i < tris.size(); ++i) out += (i ? ", " : "") + std::to_string(tris[i]);
        out += "]";
    }
    return out + "]}\n";
}

}  // namespace sd
