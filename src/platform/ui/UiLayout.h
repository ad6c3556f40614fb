#pragma once
#include "platform/core/Math.h"

namespace sd {

class Canvas;
class Entity;
class RectLayout;
class PortraitLayout;

// A rectangle, y up, from its lower-left corner: screen pixels or canvas reference pixels.
struct UiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a tap on a shared edge reaches one of the two neighbours.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    constexpr bool operator==(const UiRect&) const = default;
};

// The size of the screen the interface is shown on, per engine. The window sets it every
// frame; headless runs and tests keep the 1280x720 reference unless they set another.
class UiScreen {
public:
    static Vector2 Size();                // pixels
    static void SetSize(Vector2 pixels);  // sizes below one pixel are taken as one
};

// Screen pixels per reference pixel. The side of the screen that is shorter compared with the
// reference decides, so the whole reference area always fits: a 4:3 screen gets extra height,
// a 21:9 screen extra width, and nothing designed at 1280x720 is clipped or overlaps.
float CanvasScaleFactor(Vector2 screenPixels, Vector2 referencePixels);

// Where one interface entity sits. `rect` is its rectangle in its own local space (before its
// transform's scale); `scale` and `offset` map that space to the canvas's reference pixels;
// `pixelsPerUnit` maps reference pixels to screen pixels.
struct UiPlacement {
    UiRect rect;
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
    float pixelsPerUnit = 1;
    bool portrait = false;  // the canvas is laid out at its portrait reference

    UiRect CanvasRect() const;  // reference pixels, from the canvas's lower-left corner
    UiRect ScreenRect() const;  // screen pixels, from the screen's lower-left corner
    Vector2 ToScreen(Vector2 local) const;
};

// Whether a screen of this size takes the portrait layouts: taller than wide.
bool IsPortraitScreen(Vector2 screenPixels);

// The rectangle a layout gives inside a parent rectangle (both in the same space).
UiRect LayoutRect(const UiRect& parent, const RectLayout& layout);
UiRect LayoutRect(const UiRect& parent, const PortraitLayout& layout);

// A root canvas's own placement: the whole screen, in reference pixels scaled to the screen.
UiPlacement CanvasPlacement(const Canvas& canvas, Vector2 screenPixels);
// A child entity's placement inside its parent's: its RectLayout (none fills the parent; its
// PortraitLayout instead on a portrait canvas), then its transform's x and y scale about its
// pivot, which also scales its children.
UiPlacement ChildPlacement(const UiPlacement& parent, const Entity& child);

// The root canvas of an entity: the canvas nearest the scene root on its chain (the entity
// itself included), or null.
Canvas* RootCanvasOf(const Entity& entity);

// The placement and screen rectangle of an entity from the RectLayout chain between it and
// its root canvas, for the current UiScreen size or a given one. Throws std::runtime_error
// naming the entity when it is under no canvas.
UiPlacement PlacementOf(const Entity& entity, Vector2 screenPixels);
UiPlacement PlacementOf(const Entity& entity);
UiRect ScreenRectOf(const Entity& entity, Vector2 screenPixels);
UiRect ScreenRectOf(const Entity& entity);

}  // namespace sd
