/*
 * Grows a road's centre line piece by piece and turns it into boxes. The building calls share a
 * cursor made of the end point, the distance and the heading, so their order decides the road's
 * shape. Distance is measured along the pieces themselves, ramps and chords included, and frames
 * and samples are looked up by it. Ribbons are computed for the whole chain at once, because the
 * box ends at a joint depend on the pieces on both sides.
 */
#include "levelgen/RoadPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sd {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A unit vector, so scaling it by a length gives a step of exactly that length along the slope.
// Yaw 90 with no climb gives +x.
Vector3 Direction(double yawDeg, double climbDeg) {
    const double h = yawDeg * kDeg, c = climbDeg * kDeg;
    return {static_cast<float>(std::sin(h) * std::cos(c)), static_cast<float>(std::sin(c)),
            static_cast<float>(std::cos(h) * std::cos(c))};
}

Vector3 RightOf(double yawDeg) {
    const double h = yawDeg * kDeg;
    return {static_cast<float>(std::cos(h)), 0, static_cast<float>(-std::sin(h))};
}

}  // namespace

// Works back from the top face to the box's centre, since a and b lie on the top.
PlacedBox BoxAlong(Vector3 a, Vector3 b, float extraA, float extraB, float width, float thickness) {
    const Vector3 d = b - a;
    const float length = d.Magnitude();
    if (length < 1e-4f) throw std::invalid_argument("a road box needs two distinct ends");
    const Vector3 f = d / length;
    const float yaw = static_cast<float>(std::atan2(f.x, f.z) / kDeg);
    // Rounding can push f.y just past 1, where asin would give NaN.
    const float climb = static_cast<float>(std::asin(std::clamp(f.y, -1.0f, 1.0f)) / kDeg);
    // Euler x tips +z down for positive angles, so a climb is a negative x.
    const Vector3 euler{-climb, yaw, 0};
    const Vector3 up = Quaternion::Euler(euler) * Vector3::Up();
    PlacedBox box;
    // Uneven lengthening shifts the centre: with extraA 0 and extraB 2 it moves 1 m forward, which
    // keeps the end at a in place. The half thickness is taken off along the box's own up, so a
    // tilted top still passes through a and b.
    box.position = (a + b) * 0.5f + f * ((extraB - extraA) * 0.5f) - up * (thickness * 0.5f);
    box.rotation = euler;
    box.scale = {width, thickness, length + extraA + extraB};
    return box;
}

RoadPath::RoadPath(Vector3 start, double startS) : end_(start), s_(startS) {}

void RoadPath::Add(double length, double climbDegrees) {
    // Written as a negation so that NaN is rejected as well.
    if (!(length > 0)) throw std::invalid_argument("a road piece needs a positive length");
    RoadPiece p;
    p.a = end_;
    p.b = end_ + Direction(heading_, climbDegrees) * static_cast<float>(length);
    p.sA = s_;
    p.sB = s_ + length;
    p.yaw = static_cast<float>(heading_);
    p.climb = static_cast<float>(climbDegrees);
    pieces_.push_back(p);
    end_ = p.b;
    s_ = p.sB;
}

// After a Turn the heading is half a step past the last chord's yaw, so a straight there starts a
// new piece. The heading is cast to float because the stored yaw was rounded that way.
void RoadPath::Straight(double length) {
    // A straight continues the last piece when it is flat and straight ahead.
    if (!pieces_.empty() && pieces_.back().Flat() &&
        pieces_.back().yaw == static_cast<float>(heading_)) {
        RoadPiece& last = pieces_.back();
        last.b = last.b + Direction(heading_, 0) * static_cast<float>(length);
        last.sB += length;
        end_ = last.b;
        s_ = last.sB;
        return;
    }
    Add(length, 0);
}

// A later Straight would still merge into this piece, so a stretch that must keep its length needs
// another StraightPiece after it.
void RoadPath::StraightPiece(double length) { Add(length, 0); }

void RoadPath::Turn(double degrees, double radius) {
    // The small subtraction stops rounding error from adding a step: 90 degrees gives exactly 12
    // pieces of 7.5.
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::fabs(degrees) / kMaxTurnPerPiece - 1e-9)));
    const double delta = degrees / steps;
    const double chord = 2 * radius * std::sin(std::fabs(delta) * kDeg / 2);
    for (int i = 0; i < steps; ++i) {
        // A chord points midway between the arc's directions at its two ends, hence half the step
        // before it and half after. The bend therefore meets the straights on either side at half
        // a step. Zero degrees gives a zero chord, which Add rejects.
        heading_ += delta / 2;
        Add(chord, 0);
        heading_ += delta / 2;
    }
}

void RoadPath::Slope(double length, double degrees) { Add(length, degrees); }

RoadPath::Frame RoadPath::At(double s) const {
    if (pieces_.empty()) throw std::logic_error("an empty road has no frames");
    // Finds the first piece ending at or after s, so a joint belongs to the piece before it.
    // Distances off either end are clamped to the road's ends.
    auto it = std::lower_bound(pieces_.begin(), pieces_.end(), s,
                               [](const RoadPiece& p, double v) { return p.sB < v; });
    if (it == pieces_.end()) it = pieces_.end() - 1;
    const RoadPiece& p = *it;
    const double t = std::clamp((s - p.sA) / (p.sB - p.sA), 0.0, 1.0);
    Frame f;
    f.position = Vector3::Lerp(p.a, p.b, static_cast<float>(t));
    f.yaw = p.yaw;
    f.right = RightOf(p.yaw);
    f.flat = p.Flat();
    return f;
}

// Returns one box per piece in the same order, which lets Ribbon filter by piece index. Needs at
// least one piece.
std::vector<PlacedBox> RoadPath::RibbonAll(float offset, float width, float thickness,
                                           float lift) const {
    const size_t n = pieces_.size();
    // Offset points at the start, at every joint and at the end, and the lengthening each
    // joint needs so that the outer corners of both neighbours meet.
    std::vector<Vector3> points(n + 1);
    std::vector<float> extra(n + 1, 0.0f);
    const Vector3 raise{0, lift, 0};
    points[0] = pieces_[0].a + RightOf(pieces_[0].yaw) * offset + raise;
    points[n] = pieces_[n - 1].b + RightOf(pieces_[n - 1].yaw) * offset + raise;
    for (size_t j = 1; j < n; ++j) {
        // The heading is never wrapped to a single circle, so the plain difference is the real
        // turn and the plain mean is the real bisector.
        const double h1 = pieces_[j - 1].yaw, h2 = pieces_[j].yaw;
        const double turn = (h2 - h1) * kDeg;
        const double bisector = (h1 + h2) / 2;
        // Dividing by the cosine keeps the offset line parallel to both pieces: 5 m to the side at
        // a 7.5 degree joint becomes 5.011 m along the bisector.
        points[j] = pieces_[j].a +
                    RightOf(bisector) * static_cast<float>(offset / std::cos(turn / 2)) + raise;
        const bool bends = pieces_[j - 1].climb != pieces_[j].climb;
        // The tangent term closes the outer wedge: a 10 m wide ribbon at a 7.5 degree joint gets
        // 0.328 m. The constants add a slight overlap, larger where the slope changes.
        extra[j] = static_cast<float>(width / 2 * std::tan(std::fabs(turn) / 2)) +
                   (bends ? 0.05f : 0.0f) + 0.01f;
    }
    std::vector<PlacedBox> boxes;
    boxes.reserve(n);
    for (size_t i = 0; i < n; ++i)
        boxes.push_back(
            BoxAlong(points[i], points[i + 1], extra[i], extra[i + 1], width, thickness));
    return boxes;
}

std::vector<RoadPath::Sample> RoadPath::Samples(double step) const {
    std::vector<Sample> out;
    if (pieces_.empty()) return out;
    const double start = pieces_.front().sA, end = pieces_.back().sB;
    // The step must be positive for the loop to end. The end point is added separately, so the
    // last gap may be shorter than a step.
    for (double s = start; s < end; s += step) out.push_back({At(s).position, s});
    out.push_back({At(end).position, end});
    return out;
}

}  // namespace sd
