#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace sd {

// One straight box of road along the centre line, from a to b (points on the road's top).
struct RoadPiece {
    Vector3 a, b;
    double sA = 0, sB = 0;  // metres along the road at a and b; 0 is the spawn point
    float yaw = 0;          // degrees; 0 faces +z, +90 faces +x
    float climb = 0;        // degrees above the horizontal
    bool Flat() const { return climb == 0; }
};

// A box placed in the level: where its centre is, how it is turned and how large it is.
struct PlacedBox {
    Vector3 position;
    Vector3 rotation;  // Euler degrees as the level stores them
    Vector3 scale;
};

// The centre line of a level's road as a chain of straight pieces joined end to end. Bends
// are chords of an arc, a few degrees each, so the boxes meet without gaps (see Ribbon).
class RoadPath {
public:
    static constexpr double kMaxTurnPerPiece = 7.5;  // degrees between neighbouring pieces

    explicit RoadPath(Vector3 start, double startS = 0);

    void Straight(double length);
    // A straight piece of its own, not merged into the piece before it: a stretch that the
    // level treats apart (the crossing of a traffic road) and the road after it.
    void StraightPiece(double length);
    // Turns by `degrees` (positive to the right) along an arc of `radius` metres.
    void Turn(double degrees, double radius);
    // One straight piece climbing (or, negative, falling) by `degrees`.
    void Slope(double length, double degrees);

    const std::vector<RoadPiece>& Pieces() const { return pieces_; }
    double EndS() const { return s_; }
    double Heading() const { return heading_; }
    Vector3 End() const { return end_; }

    struct Frame {
        Vector3 position;  // on the centre line, on the road's top
        float yaw = 0;
        Vector3 right;     // horizontal, to the right of the driving direction
        bool flat = true;  // the piece is not a ramp
    };
    Frame At(double s) const;

    // Boxes that follow the centre line at `offset` metres to the right (negative: left),
    // `width` wide and `thickness` high, their top `lift` metres above the road's top. Each box
    // is lengthened at its joints so that neighbours meet on the outside of a bend. Only pieces
    // for which `keep(piece index)` holds are returned.
    template <class Keep>
    std::vector<PlacedBox> Ribbon(float offset, float width, float thickness, float lift,
                                  Keep keep) const;
    std::vector<PlacedBox> Ribbon(float offset, float width, float thickness, float lift) const {
        return Ribbon(offset, width, thickness, lift, [](size_t) { return true; });
    }

    // Points on the centre line every `step` metres, with their distance along the road.
    struct Sample {
        Vector3 position;
        double s;
    };
    std::vector<Sample> Samples(double step) const;

private:
    void Add(double length, double climbDegrees);
    std::vector<PlacedBox> RibbonAll(float offset, float width, float thickness, float lift) const;

    std::vector<RoadPiece> pieces_;
    Vector3 end_;
    double s_ = 0;
    double heading_ = 0;  // degrees
};

// A box from a to b (both on its top face's centre line), lengthened by extraA before a and
// extraB after b.
PlacedBox BoxAlong(Vector3 a, Vector3 b, float extraA, float extraB, float width, float thickness);

template <class Keep>
std::vector<PlacedBox> RoadPath::Ribbon(float offset, float width, float thickness, float lift,
                                        Keep keep) const {
    std::vector<PlacedBox> all = RibbonAll(offset, width, thickness, lift);
    std::vector<PlacedBox> kept;
    for (size_t i = 0; i < all.size(); ++i)
        if (keep(i)) kept.push_back(all[i]);
    return kept;
}

}  // namespace sd
