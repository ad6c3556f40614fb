#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlDrawItem.h"

namespace sd {

class GlResources;
class Transform;
struct RenderSettings;
struct RenderStats;

// The sun's shadow map a camera's scene reads, drawn from two: one of the casters that stood
// still for a while, kept across frames and drawn again only when the square or one of them
// changes, and the moving casters (the car, a spinning pickup) drawn over a copy of it, only
// over the rectangle they cover. A software rasteriser pays for every caster texel, and most
// of a level never moves.
class GlShadowMaps {
public:
    static constexpr int kSettleFrames = 30;  // a caster this many frames still joins the kept map
    static constexpr float kShadowStep = 8;   // metres the shadowed square moves at a time

    // The centre of the shadowed square: in front of the camera, where the road it looks at is.
    static Vector3 FocusOf(const Transform& camera, float shadowDistance);
    // Metres from that centre within which a caster may shadow the square: its corners and a
    // margin for the long shadows of tall scenery.
    static float CasterReach(float shadowDistance);

    explicit GlShadowMaps(GlResources& gl) : gl_(&gl) {}

    // Places the square for this camera and brings the map the scene reads up to date with
    // these casters (GlResources::shadowTexture). The time spent sorting them counts as
    // preparing the draws.
    void Draw(const Transform& camera, const GlSun& sun, const std::vector<GlDrawItem>& casters,
              const RenderSettings& settings, long frame, RenderStats& stats);
    // The scene reads a shadow map this frame (some caster was drawn into one).
    bool Read() const { return read_; }
    // World to the last drawn map's clip space.
    const Matrix4x4& LightViewProjection() const { return lightViewProj_; }

private:
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // shadow-map texels, the high ends excluded
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };
    void DrawCasters(const std::vector<const GlDrawItem*>& casters, RenderStats& stats);

    GlResources* gl_;
    Matrix4x4 lightViewProj_;
    // The kept map of still casters holds what keptDigest_ describes.
    bool keptReady_ = false;
    bool keptDrawn_ = false;  // it holds casters (else it was never cleared)
    uint64_t keptDigest_ = 0;
    std::vector<const GlDrawItem*> stillCasters_, movingCasters_;
    TexelRect movedRect_;   // where the map the scene reads holds moving casters
    unsigned readMap_ = 0;  // the texture of that map when it was last brought up to date
    bool read_ = false;
};

}  // namespace sd
