#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiNavigation.h"

namespace sd {
namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Fades a colour: multiplies its own alpha by the factor.
Color ScaleAlpha(Color c, float factor) { return {c.r, c.g, c.b, c.a * factor}; }

UiRect Inset(const UiRect& r, float left, float bottom, float right, float top) {
    return {r.x + left, r.y + bottom, std::max(0.0f, r.width - left - right),
            std::max(0.0f, r.height - bottom - top)};
}

// The part of `r` that a horizontal or vertical fill keeps, and the matching texture part.
void CutFill(UiRect& r, UiRect& uv, FillMethod method, int origin, float amount) {
    if (method == FillMethod::Horizontal) {
        const float w = r.width * amount, uw = uv.width * amount;
        if (origin == 1) {
            r.x += r.width - w;
            uv.x += uv.width - uw;
        }
        r.width = w;
        uv.width = uw;
    } else if (method == FillMethod::Vertical) {
        const float h = r.height * amount, vh = uv.height * amount;
        if (origin == 1) {
            r.y += r.height - h;
            uv.y += uv.height - vh;
        }
        r.height = h;
        uv.height = vh;
    }
}

// A rectangle of `aspect` (width / height) as large as fits centred in `r`.
UiRect Fit(const UiRect& r, float aspect) {
    if (!(aspect > 0) || !(r.height > 0)) return r;
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Small integer hash for particle randomness that stays the same from frame to frame.
float Hash01(uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// One of the colours by a draw of 0..1, each about as often as the others.
Color PickColor(const std::array<Color, 5>& colors, float draw) {
    return colors[std::min(colors.size() - 1, static_cast<size_t>(draw * 4.999f))];
}

// Dark ink on a light field or on none, light ink on a dark one.
Color InkOn(const Image* background, const UiStyle& style) {
    if (!background) return style.darkInk;
    const Color c = background->color;
    const float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return luma > 0.5f ? style.darkInk : style.lightInk;
}

// Where an entity stands among the live scenes: its scene's position, then its position
// among the roots and among its parent's children on the way down. Sorted, these give the
// order in which the scenes hold the entities.
std::vector<int> HierarchyPlace(const Entity& entity) {
    std::vector<int> place;
    for (const Transform* t = &entity.GetTransform(); t; t = t->Parent()) {
        if (const Transform* parent = t->Parent()) {
            const auto& siblings = parent->Children();
            place.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), t) -
                                             siblings.begin()));
        } else {
            const auto& roots = entity.GetScene()->Roots();
            place.push_back(static_cast<int>(
                std::find(roots.begin(), roots.end(), &t->GetEntity()) - roots.begin()));
        }
    }
    const auto& scenes = Engine::Current().Scenes();
    const auto scene = std::find_if(scenes.begin(), scenes.end(),
                                    [&](const auto& s) { return s.get() == entity.GetScene(); });
    place.push_back(static_cast<int>(scene - scenes.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}

}  // namespace

UiPainter::UiPainter(UiFonts fonts, int atlasSize) : fonts_(std::move(fonts)), atlas_(atlasSize) {}

void UiPainter::Paint(Vector2 screen, UiBatch& out) {
    // Root canvases by draw order; equal orders as the scenes hold them (scene, then the
    // sibling positions from the root down).
    std::vector<std::pair<Canvas*, std::vector<int>>> roots;
    if (Engine::HasCurrent()) {
        for (Canvas* c : Canvas::Live()) {
            Entity& e = c->GetEntity();
            if (!c->Enabled() || !e.ActiveInHierarchy() || RootCanvasOf(e) != c) continue;
            roots.emplace_back(c, HierarchyPlace(e));
        }
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        if (a.first->drawOrder != b.first->drawOrder)
            return a.first->drawOrder < b.first->drawOrder;
        return a.second < b.second;
    });
    // A full atlas is emptied and the frame painted once more with only its own glyphs; when
    // one frame's glyphs alone do not fit (large type on a large screen), it grows.
    for (int attempt = 0; attempt < 4; ++attempt) {
        out.Clear();
        for (const auto& root : roots) PaintCanvas(root.first->GetEntity(), screen, out);
        if (!atlas_.Overflowed()) break;
        if (attempt == 0) {
            atlas_.Clear();
        } else if (!atlas_.Grow()) {
            Log::Warning(
                "interface: the glyph atlas is full at its largest; some text is left out");
            atlas_.Clear();  // the next frame starts with room
            break;
        }
    }
}

void UiPainter::PaintCanvas(Entity& canvasEntity, Vector2 screen, UiBatch& out) {
    const Canvas* canvas = canvasEntity.GetComponent<Canvas>();
    if (!canvas) return;
    out_ = &out;
    time_ = Engine::HasCurrent() ? Engine::Current().RealTime() : 0.0;
    screen_ = {0, 0, std::max(1.0f, screen.x), std::max(1.0f, screen.y)};
    CollectControls(canvasEntity);
    PaintEntity(canvasEntity, CanvasPlacement(*canvas, screen), 1);
    out_ = nullptr;
}

namespace {

// What a component is to the painter. Exact types by typeid: the interface's components have
// no subclasses, and a chain of dynamic casts per component per frame was most of the cost.
enum class UiKind {
    Other,
    Image,
    RawImage,
    Text,
    InputField,
    Particles,
    Button,
    Toggle,
    Canvas,
    Group
};

UiKind KindByType(const std::type_info& t) {
    if (t == typeid(Image)) return UiKind::Image;
    if (t == typeid(Text)) return UiKind::Text;
    if (t == typeid(Button)) return UiKind::Button;
    if (t == typeid(CanvasGroup)) return UiKind::Group;
    if (t == typeid(Canvas)) return UiKind::Canvas;
    if (t == typeid(Toggle)) return UiKind::Toggle;
    if (t == typeid(RawImage)) return UiKind::RawImage;
    if (t == typeid(InputField)) return UiKind::InputField;
    if (t == typeid(ParticleEffect)) return UiKind::Particles;
    return UiKind::Other;
}

UiKind KindOf(const Component& c) {
    // Remembered by the address of the type's record, so a frame compares no type names; the
    // game has a few dozen component types.
    struct Seen {
        const std::type_info* type;
        UiKind kind;
    };
    static std::vector<Seen> seen;  // the frame loop's thread only
    const std::type_info& t = typeid(c);
    for (const Seen& s : seen)
        if (s.type == &t) return s.kind;
    const UiKind kind = KindByType(t);
    seen.push_back({&t, kind});
    return kind;
}

}  // namespace

void UiPainter::CollectControls(Entity& root) {
    controls_.clear();
    pressed_.clear();
    selected_.clear();
    const Component* navigated = UiNavigation::Selected();
    CollectControlsBelow(root, navigated);
}

void UiPainter::CollectControlsBelow(Entity& entity, const Component* navigated) {
    if (!entity.ActiveSelf()) return;
    const bool showFocus = UiNavigation::ShowsFocus();
    for (const auto& component : entity.Components()) {
        const Component& c = *component;
        switch (KindOf(c)) {
            case UiKind::Button: {
                const auto& b = static_cast<const Button&>(c);
                Image* image = b.TintedImage();
                const bool usable = b.IsUsable();
                if (image) {
                    const ControlColors& k = b.colors;
                    controls_[image].tint = !usable              ? k.disabled
                                            : b.IsPressed()      ? k.pressed
                                            : b.ShowsHighlight() ? k.highlighted
                                                                 : k.normal;
                    if (b.IsSelected() && usable && showFocus) selected_.insert(image);
                }
                if (b.IsPressed() && usable) pressed_[&entity] = b.pressedScale;
                break;
            }
            case UiKind::Toggle: {
                const auto& t = static_cast<const Toggle&>(c);
                Image* box = t.targetGraphic ? t.targetGraphic.Get() : t.GetComponent<Image>();
                if (box) {
                    controls_[box].tint = t.IsUsable() ? t.colors.normal : t.colors.disabled;
                    if (t.IsSelected() && showFocus) selected_.insert(box);
                }
                if (Image* mark = t.graphic.Get()) controls_[mark].hidden = !t.IsOn();
                break;
            }
            case UiKind::InputField: {
                const auto& f = static_cast<const InputField&>(c);
                // The field being typed into always shows it: that is where letters go.
                if (!f.IsFocused() && (navigated != &f || !showFocus)) break;
                if (Image* box = f.GetComponent<Image>()) selected_.insert(box);
                break;
            }
            default:
                break;
        }
    }
    for (Transform* child : entity.GetTransform().Children())
        CollectControlsBelow(child->GetEntity(), navigated);
}

void UiPainter::PaintEntity(Entity& entity, const UiPlacement& placement, float alpha) {
    if (!entity.ActiveSelf()) return;
    for (const auto& component : entity.Components()) {
        const Component& c = *component;
        const UiKind kind = KindOf(c);
        if (kind == UiKind::Canvas && !c.Enabled()) return;
        if (kind != UiKind::Group || !c.Enabled()) continue;
        const auto& g = static_cast<const CanvasGroup&>(c);
        if (g.ignoresGroupsAbove) alpha = 1;
        alpha *= Clamp01(g.alpha);
    }
    if (!(alpha > 0.002f)) return;  // nothing of a faded-out panel would show

    const Quaternion q = entity.GetTransform().LocalRotation();
    const bool turned = std::fabs(q.w) < 0.99999f;
    const float turn = turned ? entity.GetTransform().LocalEulerAngles().z : 0;
    const size_t firstVertex = out_->VertexCount();

    UiPlacement p = placement;
    if (auto it = pressed_.find(&entity); it != pressed_.end() && it->second != 1) {
        // A held button shrinks about its centre, its label with it.
        const float s = it->second;
        const Vector2 c = p.rect.Center();
        p.offset = {p.offset.x + p.scale.x * c.x * (1 - s), p.offset.y + p.scale.y * c.y * (1 - s)};
        p.scale = {p.scale.x * s, p.scale.y * s};
    }

    for (const auto& component : entity.Components()) {
        const Component& c = *component;
        if (!c.Enabled()) continue;
        switch (KindOf(c)) {
            case UiKind::Image:
                PaintImage(static_cast<const Image&>(c), p, alpha);
                break;
            case UiKind::RawImage:
                PaintRawImage(static_cast<const RawImage&>(c), p, alpha);
                break;
            case UiKind::Text:
                PaintText(static_cast<const Text&>(c), p, alpha);
                break;
            case UiKind::InputField:
                PaintInputField(static_cast<const InputField&>(c), p, alpha);
                break;
            case UiKind::Particles:
                PaintParticles(static_cast<const ParticleEffect&>(c), p, alpha);
                break;
            default:
                break;
        }
    }
    for (Transform* child : entity.GetTransform().Children())
        PaintEntity(child->GetEntity(), ChildPlacement(p, child->GetEntity()), alpha);
    // Turned about z (the steering wheel), the element turns about its centre with all on it.
    if (turned) out_->Turn(firstVertex, p.ScreenRect().Center(), turn);
}

// ---- images ----

void UiPainter::UseAtlas() { out_->SetTexture({}); }

UiRect UiPainter::AtlasUv(const TextureRect& px) const {
    const auto size = static_cast<float>(atlas_.GetTexture().Width());
    return {px.x / size, px.y / size, px.width / size, px.height / size};
}

void UiPainter::PaintImage(const Image& image, const UiPlacement& p, float alpha) {
    Color color = ScaleAlpha(image.color, alpha);
    if (auto it = controls_.find(&image); it != controls_.end()) {
        if (it->second.hidden) return;
        color = Multiply(color, it->second.tint);
    }
    if (!(color.a > 0)) return;
    UiRect r = p.ScreenRect();
    const float amount = image.GetFillAmount();
    if (!(amount > 0) || !(r.width > 0) || !(r.height > 0)) return;
    const float k = p.pixelsPerUnit * std::min(std::fabs(p.scale.x), std::fabs(p.scale.y));
    const Sprite* sprite = image.sprite.get();
    // An opaque plain rectangle over the whole screen (a loading screen's backdrop) hides
    // everything drawn before it: none of that is drawn, the same picture for far fewer pixels.
    const bool plain = !sprite || !sprite->texture;
    const std::vector<Color>& gradient = image.verticalGradient;
    const bool opaqueGradient =
        std::all_of(gradient.begin(), gradient.end(), [](const Color& c) { return c.a >= 1; });
    if (plain && color.a >= 1 && opaqueGradient && amount >= 1 && image.cornerRadius * k < 0.5f &&
        r.x <= screen_.x && r.y <= screen_.y && r.x + r.width >= screen_.x + screen_.width &&
        r.y + r.height >= screen_.y + screen_.height) {
        out_->Clear();
    }
    if (selected_.count(&image)) PaintFocusRing(r, image.cornerRadius, k, alpha);

    if (!sprite || !sprite->texture) {
        UseAtlas();
        const Vector2 solid = atlas_.SolidPoint();
        const UiRect solidUv = AtlasUv({solid.x, solid.y, 0, 0});
        if (image.fillMethod == FillMethod::Radial360 && amount < 1) {
            PaintRadial(r, solidUv, color, amount, image.fillOrigin, image.fillClockwise);
            return;
        }
        UiRect clip = r, unusedUv = solidUv;
        if (amount < 1) CutFill(clip, unusedUv, image.fillMethod, image.fillOrigin, amount);
        const float radius = std::min({image.cornerRadius * k, r.width * 0.5f, r.height * 0.5f});
        if (gradient.size() >= 2 && radius < 0.5f && amount >= 1) {
            PaintVerticalGradient(r, solidUv, color, gradient);
            return;
        }
        if (radius >= 0.5f) {
            PaintRounded(r, radius, color, clip);
        } else {
            out_->AddQuadClipped(r, solidUv, color, clip);
        }
        return;
    }

    const Texture& texture = *sprite->texture;
    // Texture coordinates of the sprite's rectangle: in the atlas's copy when it has one.
    Vector2 texSize{static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    UiRect uv{sprite->rect.x / texSize.x, sprite->rect.y / texSize.y,
              sprite->rect.width / texSize.x, sprite->rect.height / texSize.y};
    if (const TextureRect* copy = atlas_.FindPicture(texture)) {
        UseAtlas();
        uv = AtlasUv({copy->x + sprite->rect.x, copy->y + sprite->rect.y, sprite->rect.width,
                      sprite->rect.height});
        // Slice borders become fractions of the atlas then.
        const auto size = static_cast<float>(atlas_.GetTexture().Width());
        texSize = {size, size};
    } else {
        out_->SetTexture({&texture, nullptr});
    }
    if (image.type == ImageType::Sliced && image.border != SliceBorder{}) {
        UiRect clip = r, unusedUv = uv;
        if (amount < 1) CutFill(clip, unusedUv, image.fillMethod, image.fillOrigin, amount);
        const float border[4] = {image.border.left, image.border.bottom, image.border.right,
                                 image.border.top};
        PaintSliced(r, uv, texSize, border, k, color, clip);
        return;
    }
    if (image.preserveAspect) r = Fit(r, sprite->rect.width / sprite->rect.height);
    if (amount < 1 && image.fillMethod == FillMethod::Radial360) {
        PaintRadial(r, uv, color, amount, image.fillOrigin, image.fillClockwise);
        return;
    }
    if (amount < 1) CutFill(r, uv, image.fillMethod, image.fillOrigin, amount);
    out_->AddQuadClipped(r, uv, color, screen_);
}

void UiPainter::PaintVerticalGradient(const UiRect& r, const UiRect& uv, Color tint,
                                      const std::vector<Color>& colors) {
    // A band per pair of neighbouring colours, from the top edge (y up) down; off screen
    // parts are cut, as a plain rectangle's are.
    const float x0 = std::max(r.x, screen_.x);
    const float x1 = std::min(r.x + r.width, screen_.x + screen_.width);
    if (x1 <= x0) return;
    const float band = r.height / static_cast<float>(colors.size() - 1);
    for (size_t i = 0; i + 1 < colors.size(); ++i) {
        const float top = r.y + r.height - band * static_cast<float>(i);
        const float y0 = std::max(top - band, screen_.y);
        const float y1 = std::min(top, screen_.y + screen_.height);
        if (y1 <= y0) continue;
        const Color a = Multiply(colors[i], tint), b = Multiply(colors[i + 1], tint);
        out_->AddVerticalGradient({x0, y0, x1 - x0, y1 - y0}, uv,
                                  Color::Lerp(a, b, (top - y1) / band),
                                  Color::Lerp(a, b, (top - y0) / band));
    }
}

void UiPainter::PaintFocusRing(const UiRect& r, float cornerRadius, float k, float alpha) {
    // The keys' choice: a light band standing a little off the control, with a dark edge, so
    // it reads on light faces, dark panels and the sky alike and never as a part of the
    // control (a frame of its own). Only bands are drawn: a see-through face shows nothing of
    // it through itself.
    const float gap = std::max(1.0f, std::round(3 * k));
    const float band = std::max(2.0f, std::round(4 * k));
    const float edge = std::max(1.0f, std::round(2 * k));
    auto grown = [&r](float by) {
        return UiRect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
    };
    const float face =
        std::min({std::max(cornerRadius, 16.0f) * k, r.width * 0.5f, r.height * 0.5f});
    UseAtlas();
    const float bandIn = gap, bandOut = gap + band, edgeOut = bandOut + edge;
    PaintRoundedBand(grown(edgeOut), face + edgeOut, grown(bandOut), face + bandOut,
                     ScaleAlpha(style.focusRingEdge, style.focusRingEdge.a * alpha));
    PaintRoundedBand(grown(bandOut), face + bandOut, grown(bandIn), face + bandIn,
                     ScaleAlpha(style.focusRing, alpha));
}

void UiPainter::PaintRawImage(const RawImage& image, const UiPlacement& p, float alpha) {
    const Color color = ScaleAlpha(image.color, alpha);
    if (!(color.a > 0)) return;
    UiRect r = p.ScreenRect();
    float aspect = 0;
    if (image.texture) {
        out_->SetTexture({nullptr, image.texture.get()});
        aspect = static_cast<float>(image.texture->Width()) /
                 static_cast<float>(image.texture->Height());
    } else if (image.picture) {
        out_->SetTexture({image.picture.get(), nullptr});
        aspect = static_cast<float>(image.picture->Width()) /
                 static_cast<float>(image.picture->Height());
    } else {
        return;
    }
    const TextureRect& u = image.uvRect;
    if (image.preserveAspect && u.height != 0) r = Fit(r, aspect * std::fabs(u.width / u.height));
    out_->AddQuadClipped(r, {u.x, u.y, u.width, u.height}, color, screen_);
}

void UiPainter::PaintRoundedBand(const UiRect& outer, float outerRadius, const UiRect& inner,
                                 float innerRadius, Color color) {
    // Both outlines walked the same way (each corner's arc, corner after corner), so that
    // point i of one faces point i of the other; the band is the strip between them.
    constexpr int kArcSteps = 8;
    auto outline = [](const UiRect& r, float radius, std::vector<Vector2>& points) {
        radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
        const Vector2 centres[] = {{r.x + r.width - radius, r.y + r.height - radius},
                                   {r.x + radius, r.y + r.height - radius},
                                   {r.x + radius, r.y + radius},
                                   {r.x + r.width - radius, r.y + radius}};
        for (int corner = 0; corner < 4; ++corner)
            for (int i = 0; i <= kArcSteps; ++i) {
                const float a =
                    (static_cast<float>(corner) + static_cast<float>(i) / kArcSteps) * kPi * 0.5f;
                points.push_back({centres[corner].x + std::cos(a) * radius,
                                  centres[corner].y + std::sin(a) * radius});
            }
    };
    std::vector<Vector2> out, in;
    outline(outer, outerRadius, out);
    outline(inner, innerRadius, in);
    UseAtlas();
    const Vector2 solid = atlas_.SolidPoint();
    const UiRect uv = AtlasUv({solid.x, solid.y, 0, 0});
    const Vector2 at{uv.x, uv.y};
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const UiVertex a = UiBatch::Vertex(out[i], at, color),
                       b = UiBatch::Vertex(out[j], at, color);
        const UiVertex c = UiBatch::Vertex(in[j], at, color), d = UiBatch::Vertex(in[i], at, color);
        out_->AddTriangle(a, b, c);
        out_->AddTriangle(a, c, d);
    }
}

void UiPainter::PaintRounded(const UiRect& r, float radius, Color color, const UiRect& clip) {
    // Nine pieces: the four corners are quarters of the atlas's disc, the rest is solid.
    const TextureRect disc = atlas_.Disc();
    const float half = disc.width * 0.5f;
    const Vector2 solid = atlas_.SolidPoint();
    const UiRect solidUv = AtlasUv({solid.x, solid.y, 0, 0});
    const float x0 = r.x, x1 = r.x + radius, x2 = r.x + r.width - radius, x3 = r.x + r.width;
    const float y0 = r.y, y1 = r.y + radius, y2 = r.y + r.height - radius, y3 = r.y + r.height;
    const UiRect c = clip;
    auto corner = [&](float x, float y, float ux, float uy) {
        out_->AddQuadClipped({x, y, radius, radius},
                             AtlasUv({disc.x + ux, disc.y + uy, half, half}), color, c);
    };
    corner(x0, y0, 0, 0);
    corner(x2, y0, half, 0);
    corner(x0, y2, 0, half);
    corner(x2, y2, half, half);
    out_->AddQuadClipped({x1, y0, x2 - x1, y1 - y0}, solidUv, color, c);  // bottom strip
    out_->AddQuadClipped({x1, y2, x2 - x1, y3 - y2}, solidUv, color, c);  // top strip
    out_->AddQuadClipped({x0, y1, x3 - x0, y2 - y1}, solidUv, color, c);  // the middle band
}

void UiPainter::PaintSliced(const UiRect& r, const UiRect& uv, Vector2 texturePixels,
                            const float border[4], float borderScale, Color color,
                            const UiRect& clip) {
    // Borders on screen keep their count of reference pixels; when they would overlap they
    // shrink together so the picture never folds over itself.
    float l = border[0] * borderScale, b = border[1] * borderScale;
    float rt = border[2] * borderScale, t = border[3] * borderScale;
    if (l + rt > r.width && l + rt > 0) {
        const float s = r.width / (l + rt);
        l *= s, rt *= s;
    }
    if (b + t > r.height && b + t > 0) {
        const float s = r.height / (b + t);
        b *= s, t *= s;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    const float us[4] = {uv.x, uv.x + border[0] / texturePixels.x,
                         uv.x + uv.width - border[2] / texturePixels.x, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + border[1] / texturePixels.y,
                         uv.y + uv.height - border[3] / texturePixels.y, uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            out_->AddQuadClipped({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                                 {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, color, clip);
}

void UiPainter::PaintRadial(const UiRect& r, const UiRect& uv, Color color, float amount,
                            int origin, bool clockwise) {
    // A fan from the centre in the rectangle's own square space, with a stop at every 45
    // degrees so the rectangle's corners are hit exactly.
    const float start = (static_cast<float>(((origin % 4) + 4) % 4) * 90.0f - 90.0f) * kPi / 180.0f;
    const float sweep = amount * 2 * kPi * (clockwise ? -1.0f : 1.0f);
    auto at = [&](float angle) {
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float m = std::max(std::fabs(dx), std::fabs(dy));
        const float sx = dx / m, sy = dy / m;  // on the square's edge, -1..1
        const Vector2 f{0.5f + 0.5f * sx, 0.5f + 0.5f * sy};
        return UiBatch::Vertex({r.x + r.width * f.x, r.y + r.height * f.y},
                               {uv.x + uv.width * f.x, uv.y + uv.height * f.y}, color);
    };
    const UiVertex centre =
        UiBatch::Vertex(r.Center(), {uv.x + uv.width * 0.5f, uv.y + uv.height * 0.5f}, color);
    const float step = kPi / 4;
    float a = start;
    const float end = start + sweep;
    const float dir = sweep < 0 ? -1.0f : 1.0f;
    while ((end - a) * dir > 1e-5f) {
        // The next multiple of 45 degrees in the sweep's direction, or the end.
        float next = dir > 0 ? (std::floor(a / step + 1e-4f) + 1) * step
                             : (std::ceil(a / step - 1e-4f) - 1) * step;
        if ((next - end) * dir > 0) next = end;
        out_->AddTriangle(centre, at(a), at(next));
        a = next;
    }
}

// ---- text ----

void UiPainter::PaintText(const Text& text, const UiPlacement& p, float alpha) {
    if (text.text.empty() || !fonts_.regular) return;
    const Color color = ScaleAlpha(text.color, alpha);
    if (!(color.a > 0)) return;
    const auto size = static_cast<float>(text.fontSize);
    std::vector<TextRun> runs = text.richText ? ParseRichText(text.text, size, color, text.bold)
                                              : PlainTextRuns(text.text, size, color, text.bold);
    TextSetting setting;
    setting.alignment = text.alignment;
    setting.wrap = text.wrap;
    setting.lineSpacing = text.lineSpacing;
    const float k = p.pixelsPerUnit * std::min(std::fabs(p.scale.x), std::fabs(p.scale.y));
    const UiRect box = p.ScreenRect();
    TextBlock block = LayoutText(runs, box, k, setting, fonts_, atlas_);
    if (text.shrinkToFit) {
        // The largest runs give way first (a size tag's big number), so the rest keeps its
        // size where it can. Sizes are whole pixels and wrapping moves with the size: a few
        // tries settle it.
        for (int attempt = 0; attempt < 6; ++attempt) {
            const float over =
                std::max(block.bounds.height / std::max(box.height, 1.0f),
                         setting.wrap ? 0.0f : block.bounds.width / std::max(box.width, 1.0f));
            if (over <= 1.001f) break;
            float largest = 0;
            for (const TextRun& run : runs) largest = std::max(largest, run.size);
            const float cap = std::max(1.0f, largest / over * 0.98f);
            for (TextRun& run : runs) run.size = std::min(run.size, cap);
            block = LayoutText(runs, box, k, setting, fonts_, atlas_);
        }
    }
    UseAtlas();
    for (const PlacedGlyph& g : block.glyphs) out_->AddQuad(g.screen, AtlasUv(g.atlas), g.color);
}

bool UiPainter::CaretShown(const InputField& field) {
    return field.IsFocused() && field.IsUsable();
}

void UiPainter::PaintInputField(const InputField& field, const UiPlacement& p, float alpha) {
    if (!fonts_.regular) return;
    const UiRect r = p.ScreenRect();
    const float k = p.pixelsPerUnit * std::min(std::fabs(p.scale.x), std::fabs(p.scale.y));
    // The typed text sits inside the field's box, sized to its height.
    const float size = std::clamp(r.height / std::max(k, 1e-3f) * 0.42f, 16.0f, 40.0f);
    const float pad = 0.4f * size * k;
    const UiRect box = Inset(r, pad, 0, pad, 0);
    const Color ink = ScaleAlpha(InkOn(field.GetComponent<Image>(), style),
                                 alpha * (field.IsUsable() ? 1.0f : 0.5f));
    TextSetting setting;
    setting.alignment = TextAlignment::MiddleLeft;
    setting.wrap = false;
    const std::vector<TextRun> runs = PlainTextRuns(field.GetText(), size, ink, false);
    const TextBlock block = LayoutText(runs, box, k, setting, fonts_, atlas_, size);
    UseAtlas();
    if (field.GetText().empty() && !field.placeholder.empty()) {
        // Dimmed, so it never reads as a typed name; the caret stays at the start over it.
        const std::vector<TextRun> hint =
            PlainTextRuns(field.placeholder, size, ScaleAlpha(ink, 0.45f), false);
        const TextBlock shown = LayoutText(hint, box, k, setting, fonts_, atlas_, size);
        for (const PlacedGlyph& g : shown.glyphs)
            out_->AddQuadClipped(g.screen, AtlasUv(g.atlas), g.color, box);
    }
    // A long name scrolls left so its end, where the caret is, stays in view.
    const float overflow = std::max(0.0f, block.caret.x - (box.x + box.width));
    for (const PlacedGlyph& g : block.glyphs) {
        UiRect s = g.screen;
        s.x -= overflow;
        out_->AddQuadClipped(s, AtlasUv(g.atlas), g.color, box);
    }
    if (!CaretShown(field)) return;
    // The caret blinks twice a second while the field takes the keys.
    if (std::fmod(time_, 1.0) >= 0.5) return;
    const Vector2 solid = atlas_.SolidPoint();
    const float width = std::max(1.0f, std::round(2 * k));
    const float x = std::min(block.caret.x - overflow, box.x + box.width - width);
    out_->AddQuad({std::round(x + 1), block.caret.y, width, block.caretHeight},
                  AtlasUv({solid.x, solid.y, 0, 0}), ink);
}

// ---- particles ----

void UiPainter::PaintConfetti(const ParticleEffect& effect, const UiPlacement& p, float alpha) {
    const float t = Clamp01(effect.Elapsed() / effect.duration);
    const float seconds = effect.Elapsed();
    const UiRect r = p.ScreenRect();
    const float k = p.pixelsPerUnit;
    UseAtlas();
    const Vector2 solid = atlas_.SolidPoint();
    const Vector2 uv{solid.x / static_cast<float>(atlas_.GetTexture().Width()),
                     solid.y / static_cast<float>(atlas_.GetTexture().Width())};
    const auto seed = static_cast<uint32_t>(effect.PlayCount()) * 104729u;
    // Enough strips to fill a wide window's top with colour, each falling the whole height
    // within the play, started above the top at staggered heights so they arrive as a shower.
    constexpr int kCount = 140;
    // The last quarter fades, so nothing is cut off at the end.
    const float fade = t < 0.75f ? 1.0f : 1 - (t - 0.75f) / 0.25f;
    for (int i = 0; i < kCount; ++i) {
        const uint32_t n = seed + static_cast<uint32_t>(i) * 8u;
        const float fallSpeed = (0.45f + 0.35f * Hash01(n + 1)) * r.height;  // per second
        const float startAbove = Hash01(n + 2) * 0.6f * r.height;
        const float y = r.y + r.height + 12 * k + startAbove - fallSpeed * seconds;
        if (y < r.y - 20 * k) continue;  // fallen out of the rectangle
        const float sway = std::sin(seconds * (2 + 2 * Hash01(n + 3)) + 6.283f * Hash01(n + 4));
        const float x = r.x + Hash01(n) * r.width + sway * 18 * k;
        // A strip turning in the air: its length shows as it tumbles.
        const float w = (7 + 4 * Hash01(n + 5)) * k;
        const float h = (12 + 8 * Hash01(n + 6)) * k *
                        (0.25f + 0.75f * std::fabs(std::cos(seconds * (3 + 4 * Hash01(n + 7)))));
        const float angle = Hash01(n + 3) * 6.283f + seconds * (1.5f + 2 * Hash01(n + 5));
        Color col = PickColor(style.particles, Hash01(n + 6));
        col.a *= alpha * fade;
        const float c = std::cos(angle), sn = std::sin(angle);
        auto corner = [&](float dx, float dy) {
            return UiBatch::Vertex({x + dx * c - dy * sn, y + dx * sn + dy * c}, uv, col);
        };
        const UiVertex a = corner(-w / 2, -h / 2), b = corner(w / 2, -h / 2),
                       d = corner(w / 2, h / 2), e = corner(-w / 2, h / 2);
        out_->AddTriangle(a, b, d);
        out_->AddTriangle(a, d, e);
    }
}

void UiPainter::PaintParticles(const ParticleEffect& effect, const UiPlacement& p, float alpha) {
    if (!effect.IsPlaying() || !(effect.duration > 0)) return;
    if (effect.style == ParticleStyle::Confetti) {
        PaintConfetti(effect, p, alpha);
        return;
    }
    const float t = Clamp01(effect.Elapsed() / effect.duration);
    const UiRect r = p.ScreenRect();
    const Vector2 c = r.Center();
    const float k = p.pixelsPerUnit;
    UseAtlas();
    const Vector2 solid = atlas_.SolidPoint();
    const UiRect solidUv = AtlasUv({solid.x, solid.y, 0, 0});
    const TextureRect disc = atlas_.Disc();
    const UiRect discUv = AtlasUv(disc);
    const auto seed = static_cast<uint32_t>(effect.PlayCount()) * 7919u;
    constexpr int kCount = 48;
    for (int i = 0; i < kCount; ++i) {
        const uint32_t n = seed + static_cast<uint32_t>(i) * 4u;
        const float angle = Hash01(n) * 2 * kPi;
        const float speed = 0.35f + 0.65f * Hash01(n + 1);
        // Out fast, then slowing, with a little fall.
        const float travel = speed * (1 - (1 - t) * (1 - t));
        const float fall = 0.25f * t * t;
        const Vector2 at{c.x + std::cos(angle) * travel * r.width * 0.5f,
                         c.y + (std::sin(angle) * travel - fall) * r.height * 0.5f};
        const float s = (6 + 6 * Hash01(n + 2)) * k * (1 - 0.5f * t);
        Color col = PickColor(style.particles, Hash01(n + 3));
        col.a *= alpha * (1 - t * t);
        const UiRect quad{at.x - s * 0.5f, at.y - s * 0.5f, s, s};
        out_->AddQuadClipped(quad, (i & 1) ? discUv : solidUv, col, screen_);
    }
}

}  // namespace sd
