#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"

namespace sd {

struct MobileControlsStyle;
struct UiStyle;

// The one look of every screen: colours, type sizes, spacing and the makers of canvases,
// screens, panels, labels and buttons. Positions are 1280x720 reference pixels.
namespace Theme {

constexpr Color FromHex(std::uint32_t rgb, float alpha = 1) { return Color::FromHex(rgb, alpha); }

// ---- palette ----
inline constexpr Color SkyTop = FromHex(0x5BA7E6);
inline constexpr Color Horizon = FromHex(0xCFE8F7);
inline constexpr Color Primary = FromHex(0xFFB400);
inline constexpr Color PrimaryPressed = FromHex(0xE09A00);
inline constexpr Color Panel = FromHex(0x1E2A38, 0.88f);
inline constexpr Color PanelSolid = FromHex(0x1E2A38);
inline constexpr Color PanelBorder = FromHex(0xFFFFFF, 0.12f);
inline constexpr Color Dim = FromHex(0x0B1118, 0.6f);  // behind a popup
inline constexpr Color TextOnPanel = FromHex(0xFFFFFF);
inline constexpr Color TextMuted = FromHex(0xFFFFFF, 0.7f);
inline constexpr Color TextOnPrimary = FromHex(0x1E2A38);
inline constexpr Color Success = FromHex(0x3CCB6C);
inline constexpr Color Danger = FromHex(0xE5484D);
inline constexpr Color Locked = FromHex(0x8A8F98);
inline constexpr Color Secondary = FromHex(0x33475E);  // secondary buttons on a panel
inline constexpr Color Blue = FromHex(0x3B9EFF);       // the TALENTED accent
inline constexpr Color Grass = FromHex(0x6DBE45);
inline constexpr Color GrassEdge = FromHex(0x5AA838);
inline constexpr Color Asphalt = FromHex(0x3A3D42);       // also the car stands
inline constexpr Color Track = FromHex(0xFFFFFF, 0.25f);  // the empty part of a bar or pip row

// The colour with its alpha replaced (the painter's ScaleAlpha multiplies it instead).
constexpr Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The palette and sizes handed to the engine's own drawing: the interface painter's marks
// (focus ring, typed text, confetti) and the on-screen driving controls.
UiStyle InterfaceStyle();
MobileControlsStyle DrivingControlsStyle();

// The accent of a difficulty mode (0 NEWBIE, 1 TALENTED, 2 SKILLED); others get the primary.
Color ModeAccent(int mode);
// "NEWBIE", "TALENTED", "SKILLED"; "MODE n" for anything else.
std::string ModeName(int mode);

// ---- type, reference pixels ----
inline constexpr int TitleSize = 56;
inline constexpr int HeadingSize = 40;
inline constexpr int ButtonSize = 28;
inline constexpr int BodySize = 22;
inline constexpr int SmallSize = 16;

// ---- spacing, reference pixels ----
inline constexpr float Margin = 24;
inline constexpr float Gap = 16;
inline constexpr float Corner = 16;
inline constexpr float ButtonHeight = 72;
inline constexpr float ButtonRowStep = ButtonHeight + Gap;  // one row of buttons to the next
// From a window edge past a button at the margin, and a gap: where the next element of a top
// row begins, or the first one under it.
inline constexpr float PastEdgeButton = Margin + ButtonHeight + Gap;
inline constexpr float ScreenFadeSeconds = 0.25f;  // real seconds; screens also open while paused

// Anchor points of a parent's rectangle.
inline constexpr Vector2 TopLeft{0, 1};
inline constexpr Vector2 Top{0.5f, 1};
inline constexpr Vector2 TopRight{1, 1};
inline constexpr Vector2 Left{0, 0.5f};
inline constexpr Vector2 Center{0.5f, 0.5f};
inline constexpr Vector2 Right{1, 0.5f};
inline constexpr Vector2 BottomLeft{0, 0};
inline constexpr Vector2 Bottom{0.5f, 0};
inline constexpr Vector2 BottomRight{1, 0};

enum class ButtonStyle {
    Primary,    // amber, dark text: the one main action of a screen
    Secondary,  // dark blue-grey, white text
    Danger,     // red, white text (quit, give up)
    Success,    // green, white text (claim)
};

enum class Align { Left, Center, Right };

// ---- layout ----
// A fixed-size element whose pivot sits `offset` pixels from an anchor point of its parent
// (the pivot is the same corner as the anchor, so offsets point inwards with the margin).
RectLayout& Place(Entity& e, Vector2 anchor, Vector2 size, Vector2 offset = {0, 0});
// Stretches over the parent, `inset` pixels in from every edge.
RectLayout& Stretch(Entity& e, float inset = 0);
// Where the element goes instead on a portrait screen (720x1280 reference), as Place puts it;
// `scale` shrinks it and its children about that anchor.
PortraitLayout& PlaceTall(Entity& e, Vector2 anchor, Vector2 size, Vector2 offset = {0, 0},
                          float scale = 1);

// ---- makers ----
// A canvas covering the window (a root unless `parent`); a higher order draws on top.
Entity& MakeCanvas(Scene& scene, const std::string& name, int drawOrder, Entity* parent = nullptr);
// A full-window screen under a canvas: stretched, with a canvas group that fades it in for
// ScreenFadeSeconds each time it is shown. Created inactive unless `visible`.
Entity& MakeScreen(Entity& parent, const std::string& name, bool visible = false);
// A rounded panel of the secondary colour with its faint border; a solid one (popups, which
// may lie over other popups) lets nothing behind it show through.
Entity& MakePanel(Entity& parent, const std::string& name, Vector2 anchor, Vector2 size,
                  Vector2 offset = {0, 0}, bool solid = false);
// A plain rectangle (rounded by `corner`), e.g. a bar or a dimming backdrop. Taps pass
// through it unless it is made a tap target.
Image& MakeRect(Entity& parent, const std::string& name, Color color, float corner = 0);
void MakeTapTarget(Image& image);
Text& MakeLabel(Entity& parent, const std::string& name, const std::string& text, int size,
                Color color = TextOnPanel, bool bold = false, Align align = Align::Center);
// The heading of a screen, top centre.
Text& MakeHeading(Entity& screen, const std::string& text);
// The inside of a popup under `popup`: a dimming backdrop "Dim" over the whole window, which
// takes the taps meant for what lies behind, and a centred solid panel "Panel" with its
// "Heading" at the top. Returns the panel.
Entity& MakePopupPanel(Entity& popup, Vector2 panelSize, const std::string& heading,
                       Color headingColor = TextOnPanel);
// A popup: a screen (hidden until shown) holding MakePopupPanel. Returns the popup's root.
Entity& MakePopup(Entity& parent, const std::string& name, Vector2 panelSize,
                  const std::string& heading);
// A button with a caption on its child "Label"; every tap plays the tap sound.
Button& MakeButton(Entity& parent, const std::string& name, const std::string& caption,
                   ButtonStyle style, Vector2 anchor, Vector2 size, Vector2 offset = {0, 0});
// ---- taps ----
// The one way a screen wires a tap: `action`, as a scene listener (some components clear a
// button's run-time listeners). A button MakeButton makes plays the tap sound first; one made
// otherwise (a template's) gets the sound from AddTapSound.
void OnTap(Button& button, std::function<void()> action);
// `action(target)`, only while `target` lives: a button may be tapped in the frame its scene
// is replaced.
template <class T, class F>
void OnTap(Button& button, T& target, F action) {
    OnTap(button, [ref = Ref<T>(&target), action] {
        if (T* t = ref.Get()) action(*t);
    });
}
void AddTapSound(Button& button);

// The back button of a screen, top-left.
Button& MakeBackButton(Entity& screen, const std::string& name);
// A square icon button (pause, music, settings): the packaged icon (e.g. "icons/Pause") on
// the face as its child "Icon", else `fallback` as its caption.
Button& MakeIconButton(Entity& parent, const std::string& name, const std::string& icon,
                       const std::string& fallback, Vector2 anchor, Vector2 offset = {0, 0},
                       ButtonStyle style = ButtonStyle::Secondary);

// Styles an existing label or button face (used by templates that are built outside a scene).
void StyleLabel(Text& label, int size, Color color, bool bold, Align align);
void StyleButton(Button& button, Image& face, ButtonStyle style);
// Gives a button face the picture (or, without the art, the colour) of a style; also used to
// restyle a face, e.g. to show which of a row of choices is chosen.
void SetButtonFace(Image& face, ButtonStyle style);
Color ButtonColor(ButtonStyle style);
Color ButtonTextColor(ButtonStyle style);

// ---- art ----
// A packaged picture ("icons/Pause", "ui/Panel"), or null when it is not packaged: the
// screens then draw plain shapes of the palette, never fail for want of a picture.
std::shared_ptr<Sprite> Art(const std::string& name);
// A picture over the parent, `size` pixels at an anchor, tinted by `tint`; the plain colour
// without the art.
Image& MakePicture(Entity& parent, const std::string& name, const std::string& art, Vector2 anchor,
                   Vector2 size, Vector2 offset = {0, 0}, Color tint = Color::White());

// A small one-colour picture, for icons and avatars that have no art of their own.
std::shared_ptr<Sprite> SolidSprite(Color color, const std::string& name);

// Plays the tap sound of the first live tap-sound source, if there is one.
void PlayTapSound();

}  // namespace Theme
}  // namespace sd
