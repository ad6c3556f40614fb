/*
 * Turns anchors, pivots and transform scales into rectangles on screen. CanvasPlacement gives the
 * root its rectangle, ChildPlacement goes one entity down, and PlacementOf runs the two along the
 * chain of parents. The rectangle stays unscaled on the way while scale and offset build up beside
 * it; CanvasRect, ScreenRect and ToScreen apply them. Nothing is cached, so each query walks the
 * chain again.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/EngineLocal.h"
#include "platform/core/Entity.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"

namespace sd {
namespace {

struct UiScreenState {
    Vector2 size{1280, 720};
};

// Not a number or below one pixel would give an empty or inverted canvas.
float Sane(float v) { return std::isfinite(v) && v >= 1 ? v : 1.0f; }

}  // namespace

Vector2 UiScreen::Size() { return EngineLocal<UiScreenState>().size; }

void UiScreen::SetSize(Vector2 pixels) {
    EngineLocal<UiScreenState>().size = {Sane(pixels.x), Sane(pixels.y)};
}

// A 1024x768 screen against 1280x720 gives min(0.8, 1.07) = 0.8. Sane keeps the divisors from zero
// and the result above it, so CanvasPlacement can divide by it.
float CanvasScaleFactor(Vector2 screen, Vector2 reference) {
    const float rx = Sane(screen.x) / Sane(reference.x);
    const float ry = Sane(screen.y) / Sane(reference.y);
    return std::min(rx, ry);
}

// Two opposite corners are mapped, then sorted. With x 10, width 20, scale -1 and offset 40 they
// land at 30 and 10, which gives x 10 and width 20 again.
UiRect UiPlacement::CanvasRect() const {
    const Vector2 a{rect.x * scale.x + offset.x, rect.y * scale.y + offset.y};
    const Vector2 b{(rect.x + rect.width) * scale.x + offset.x,
                    (rect.y + rect.height) * scale.y + offset.y};
    // A negative scale mirrors; the rectangle stays the same place on screen.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

UiRect UiPlacement::ScreenRect() const {
    const UiRect r = CanvasRect();
    return {r.x * pixelsPerUnit, r.y * pixelsPerUnit, r.width * pixelsPerUnit,
            r.height * pixelsPerUnit};
}

Vector2 UiPlacement::ToScreen(Vector2 local) const {
    return {(local.x * scale.x + offset.x) * pixelsPerUnit,
            (local.y * scale.y + offset.y) * pixelsPerUnit};
}

// The comparison is strict, so a square screen is landscape.
bool IsPortraitScreen(Vector2 screen) { return Sane(screen.y) > Sane(screen.x); }

namespace {

// Serves both layout types, which share the field names used here. In a 1280x720 parent at the
// origin, anchors and pivot at 0.5, size 200x100 and position (0, -50) put the pivot at (640, 310)
// and the lower-left corner at (540, 260).
template <class L>
UiRect PlaceIn(const UiRect& parent, const L& l) {
    const Vector2 span{(l.anchorMax.x - l.anchorMin.x) * parent.width,
                       (l.anchorMax.y - l.anchorMin.y) * parent.height};
    // Size is added to the anchor span: anchors 0 and 1 in a 1280 wide parent with size.x -40 give
    // a width of 1240.
    const Vector2 size{span.x + l.size.x, span.y + l.size.y};
    // The position places the pivot relative to the point of the anchor span under the pivot.
    const Vector2 pivotAt{
        parent.x + l.anchorMin.x * parent.width + span.x * l.pivot.x + l.position.x,
        parent.y + l.anchorMin.y * parent.height + span.y * l.pivot.y + l.position.y};
    return {pivotAt.x - size.x * l.pivot.x, pivotAt.y - size.y * l.pivot.y, size.x, size.y};
}

}  // namespace

UiRect LayoutRect(const UiRect& parent, const RectLayout& l) { return PlaceIn(parent, l); }
UiRect LayoutRect(const UiRect& parent, const PortraitLayout& l) { return PlaceIn(parent, l); }

UiPlacement CanvasPlacement(const Canvas& canvas, Vector2 screen) {
    const bool portrait = IsPortraitScreen(screen);
    const float k =
        CanvasScaleFactor(screen, portrait ? canvas.portraitReference : canvas.referenceResolution);
    UiPlacement p;
    p.rect = {0, 0, Sane(screen.x) / k, Sane(screen.y) / k};
    p.pixelsPerUnit = k;
    p.portrait = portrait;
    return p;
}

UiPlacement ChildPlacement(const UiPlacement& parent, const Entity& child) {
    // The copy hands down pixelsPerUnit, portrait and, for a child with no layout, the parent's
    // rectangle.
    UiPlacement p = parent;
    const RectLayout* layout = child.GetComponent<RectLayout>();
    const PortraitLayout* tall = parent.portrait ? child.GetComponent<PortraitLayout>() : nullptr;
    if (tall && !tall->Enabled()) tall = nullptr;
    Vector2 pv{0.5f, 0.5f};
    if (tall) {
        p.rect = LayoutRect(parent.rect, *tall);
        pv = tall->pivot;
    } else if (layout) {
        p.rect = LayoutRect(parent.rect, *layout);
        pv = layout->pivot;
    }
    Vector3 s = child.GetTransform().LocalScale();
    if (tall) s = {s.x * tall->scale, s.y * tall->scale, s.z};
    if (s.x != 1 || s.y != 1) {
        // Scale about the pivot: local v maps to pivot + (v - pivot) * s in the parent's space.
        const Vector2 at{p.rect.x + p.rect.width * pv.x, p.rect.y + p.rect.height * pv.y};
        // The shift holds the pivot still: with parent scale 1 and offset 0, a pivot at 100 and
        // s.x 2 give offset -100, so 100 stays at 100 and 110 goes to 120.
        p.offset = {parent.offset.x + parent.scale.x * at.x * (1 - s.x),
                    parent.offset.y + parent.scale.y * at.y * (1 - s.y)};
        p.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    }
    return p;
}

Canvas* RootCanvasOf(const Entity& entity) {
    Canvas* root = nullptr;
    for (const Transform* t = &entity.GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetEntity().GetComponent<Canvas>()) root = c;
    return root;
}

UiPlacement PlacementOf(const Entity& entity, Vector2 screen) {
    std::vector<const Entity*> chain;
    const Canvas* root = nullptr;
    for (const Transform* t = &entity.GetTransform(); t; t = t->Parent()) {
        chain.push_back(&t->GetEntity());
        if (const Canvas* c = t->GetEntity().GetComponent<Canvas>()) root = c;
    }
    if (!root) {
        throw std::runtime_error("UI layout: '" + entity.name +
                                 "' is under no canvas, so it has no place on screen");
    }
    // chain runs from the entity up; place from the root canvas down.
    auto it = std::find(chain.begin(), chain.end(), &root->GetEntity());
    UiPlacement p = CanvasPlacement(*root, screen);
    // The reversed iterator starts just below the root canvas: for a chain of label, panel,
    // canvas, group it visits panel, then label. Entities above the canvas take no part, and for
    // the canvas itself the loop is empty.
    for (auto r = std::make_reverse_iterator(it); r != chain.rend(); ++r)
        p = ChildPlacement(p, **r);
    return p;
}

UiPlacement PlacementOf(const Entity& entity) { return PlacementOf(entity, UiScreen::Size()); }

UiRect ScreenRectOf(const Entity& entity, Vector2 screen) {
    return PlacementOf(entity, screen).ScreenRect();
}

UiRect ScreenRectOf(const Entity& entity) { return PlacementOf(entity).ScreenRect(); }

}  // namespace sd
