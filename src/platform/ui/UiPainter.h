#pragma once
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Math.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiBatch.h"
#include "platform/ui/UiLayout.h"

namespace sd {

class Engine;
class Component;
class Entity;
class Image;
class RawImage;
class Text;
class InputField;
class ParticleEffect;

// The colours the painter draws with of its own, beside those of the images and texts it is
// given: the game hands in its palette; the defaults are black and white.
struct UiStyle {
    // Around the selected control and the typing field: a band with an edge of its own, so it
    // reads on light and dark faces alike.
    Color focusRing = Color::White();
    Color focusRingEdge{0, 0, 0, 0.9f};
    Color darkInk = Color::Black();   // typed text on a light field, or on no field face
    Color lightInk = Color::White();  // typed text on a dark field
    // Confetti strips and burst sparks each take one of these.
    std::array<Color, 5> particles = {Color{1, 0.8f, 0, 1}, Color{0.2f, 0.8f, 0.2f, 1},
                                      Color{0.2f, 0.4f, 1, 1}, Color{1, 0.2f, 0.2f, 1},
                                      Color::White()};
};

// Turns every enabled canvas of the live scenes into the triangles of one frame: canvases by
// draw order (equal orders as the scenes hold them), then each canvas's entities depth first,
// each entity's components in order. Needs no GL: the window's renderer draws the batch.
class UiPainter {
public:
    explicit UiPainter(UiFonts fonts, int atlasSize = 1024);

    UiStyle style;

    // Paints the current engine's interface for a screen of this size into `out` (cleared).
    void Paint(Vector2 screenPixels, UiBatch& out);
    // Paints one canvas entity's tree (the canvas placement for this screen) into `out`.
    void PaintCanvas(Entity& canvas, Vector2 screenPixels, UiBatch& out);

    GlyphAtlas& Atlas() { return atlas_; }
    const UiFonts& Fonts() const { return fonts_; }

private:
    struct ControlState {
        Color tint = Color::White();
        bool hidden = false;  // an unticked toggle's check mark
    };
    void CollectControls(Entity& root);
    void CollectControlsBelow(Entity& entity, const Component* navigated);
    void PaintEntity(Entity& entity, const UiPlacement& placement, float alpha);
    void PaintImage(const Image& image, const UiPlacement& p, float alpha);
    void PaintRawImage(const RawImage& image, const UiPlacement& p, float alpha);
    void PaintVerticalGradient(const UiRect& r, const UiRect& uv, Color tint,
                               const std::vector<Color>& colors);
    void PaintFocusRing(const UiRect& r, float cornerRadius, float k, float alpha);
    void PaintText(const Text& text, const UiPlacement& p, float alpha);
    void PaintInputField(const InputField& field, const UiPlacement& p, float alpha);
    void PaintParticles(const ParticleEffect& effect, const UiPlacement& p, float alpha);
    void PaintConfetti(const ParticleEffect& effect, const UiPlacement& p, float alpha);
    void PaintRounded(const UiRect& r, float radius, Color color, const UiRect& clip);
    // The band between two nested rounded rectangles (a ring round a see-through control).
    void PaintRoundedBand(const UiRect& outer, float outerRadius, const UiRect& inner,
                          float innerRadius, Color color);
    void PaintSliced(const UiRect& r, const UiRect& uv, Vector2 texturePixels,
                     const float border[4], float borderScale, Color color, const UiRect& clip);
    void PaintRadial(const UiRect& r, const UiRect& uv, Color color, float amount, int origin,
                     bool clockwise);
    void UseAtlas();
    static bool CaretShown(const InputField& field);
    UiRect AtlasUv(const TextureRect& pixels) const;

    UiFonts fonts_;
    GlyphAtlas atlas_;
    UiBatch* out_ = nullptr;
    double time_ = 0;  // real seconds, for the caret's blink
    std::unordered_map<const Image*, ControlState> controls_;
    std::unordered_map<const Entity*, float> pressed_;  // held buttons and their scale
    std::unordered_set<const Image*> selected_;         // faces of the navigation's choice
    UiRect screen_;                                     // screen pixels; nothing is drawn outside
};

}  // namespace sd
