/*
 * Gives the interface its shared look: colours, placement, and builders for canvases, screens,
 * panels, labels, buttons and popups. The builders stack on one another: a popup is a screen with
 * a dim layer and a panel, and a button is an entity with an image face and a label child.
 * Pictures come from one cached lookup, and panels and buttons fall back to coloured rectangles
 * when it returns null. Place sets the normal layout and PlaceTall the portrait one; builders
 * first give a default placement, which callers may overwrite.
 */
#include "scenes/Theme.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunCache.h"
#include "platform/input/MobileControls.h"
#include "platform/resources/PackagedImages.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiPainter.h"

#include "scenes/ScreenFade.h"
#include "ui/MusicPlayer.h"

namespace sd::Theme {
namespace {

void SetCorner(Image& image, float corner) { image.cornerRadius = corner; }

void SetTextStyle(Text& label, bool bold, Align align) {
    label.bold = bold;
    switch (align) {
        case Align::Left:
            label.alignment = TextAlignment::MiddleLeft;
            break;
        case Align::Center:
            label.alignment = TextAlignment::MiddleCenter;
            break;
        case Align::Right:
            label.alignment = TextAlignment::MiddleRight;
            break;
    }
}

// Pictures are scenery: taps pass through them unless made a target.
void SetDecorative(Image& image, bool decorative) { image.raycastTarget = !decorative; }

}  // namespace

UiStyle InterfaceStyle() {
    UiStyle s;
    s.focusRing = TextOnPanel;
    s.focusRingEdge = WithAlpha(PanelSolid, 0.9f);
    s.darkInk = TextOnPrimary;
    s.lightInk = TextOnPanel;
    s.particles = {Primary, Success, Blue, Danger, TextOnPanel};
    return s;
}

MobileControlsStyle DrivingControlsStyle() {
    MobileControlsStyle s;
    s.steerFill = Panel;
    s.steerInk = TextOnPanel;
    s.markFill = Primary;
    s.gasFill = Primary;
    s.gasInk = TextOnPrimary;
    s.brakeFill = Danger;
    s.brakeInk = TextOnPanel;
    s.margin = Margin;
    s.padSize = 150;
    s.padGap = Gap;
    s.gasHeight = 190;
    s.wheelSize = 260;
    s.corner = Corner;
    s.labelSize = ButtonSize;
    return s;
}

// Modes 0 to 2 have their own accent; any other number, negative ones included, takes the primary
// colour.
Color ModeAccent(int mode) {
    switch (mode) {
        case 0:
            return Success;
        case 1:
            return Blue;
        case 2:
            return Danger;
        default:
            return Primary;
    }
}

std::string ModeName(int mode) {
    switch (mode) {
        case 0:
            return "NEWBIE";
        case 1:
            return "TALENTED";
        case 2:
            return "SKILLED";
        default:
            return "MODE " + std::to_string(mode);
    }
}

// Pins a point of the entity to the same point of its parent, as the anchor also serves as the
// pivot. TopRight with offset {-Margin, -Margin} thus sets the entity's top right corner in from
// the parent's corner by the margin both ways. An existing RectLayout is reused and its fields
// overwritten, so a call after Stretch turns a filling entity into one of fixed size.
RectLayout& Place(Entity& e, Vector2 anchor, Vector2 size, Vector2 offset) {
    auto& layout = e.GetOrAddComponent<RectLayout>();
    layout.anchorMin = anchor;
    layout.anchorMax = anchor;
    layout.pivot = anchor;
    layout.size = size;
    layout.position = offset;
    return layout;
}

// The portrait layout is a component of its own, so it can sit beside the one Place sets. Its
// scale lets content laid out for a wide screen shrink as a whole.
PortraitLayout& PlaceTall(Entity& e, Vector2 anchor, Vector2 size, Vector2 offset, float scale) {
    auto& layout = e.GetOrAddComponent<PortraitLayout>();
    layout.anchorMin = anchor;
    layout.anchorMax = anchor;
    layout.pivot = anchor;
    layout.size = size;
    layout.position = offset;
    layout.scale = scale;
    return layout;
}

// The anchors span the parent, so size is a difference from the parent's size: inset 1 gives {-2,
// -2}, one unit less on each side, and inset 0 fills the parent.
RectLayout& Stretch(Entity& e, float inset) {
    auto& layout = e.GetOrAddComponent<RectLayout>();
    layout.anchorMin = {0, 0};
    layout.anchorMax = {1, 1};
    layout.pivot = {0.5f, 0.5f};
    layout.size = {-2 * inset, -2 * inset};
    layout.position = {0, 0};
    return layout;
}

Entity& MakeCanvas(Scene& scene, const std::string& name, int drawOrder, Entity* parent) {
    Entity& e = scene.CreateEntity(name, parent);
    e.AddComponent<Canvas>().drawOrder = drawOrder;
    Stretch(e);
    return e;
}

Entity& MakeScreen(Entity& parent, const std::string& name, bool visible) {
    // The scene is taken from the parent, so the parent must already belong to one; the other
    // builders that take a parent entity rely on this too.
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    Stretch(e);
    e.AddComponent<CanvasGroup>();
    e.AddComponent<ScreenFade>().duration = ScreenFadeSeconds;
    // Comes last so that the group and the fade are on the entity before its visibility is
    // settled.
    e.SetActive(visible);
    return e;
}

Image& MakeRect(Entity& parent, const std::string& name, Color color, float corner) {
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    auto& image = e.AddComponent<Image>();
    image.color = color;
    SetCorner(image, corner);
    // Pictures are scenery: taps go through them to the control they sit on or behind.
    SetDecorative(image, true);
    return image;
}

// Undoes the pass-through that MakeRect sets, for pictures that carry a button or must stop taps.
void MakeTapTarget(Image& image) { SetDecorative(image, false); }

// Stretchable art keeps 24-pixel corners and edges (assets/README.md).
constexpr float kSliceBorder = 24;

// Sliced drawing keeps the borders at their own size and stretches the middle, so one picture
// serves panels and buttons of many sizes. White leaves the art untinted.
void UseSliced(Image& image, const std::shared_ptr<Sprite>& sprite) {
    image.sprite = sprite;
    image.type = ImageType::Sliced;
    image.border = {kSliceBorder, kSliceBorder, kSliceBorder, kSliceBorder};
    image.color = Color::White();
}

// The returned entity bears the given name and takes the content, whether it is drawn as one
// sliced picture or as a border rectangle with a "Face" child.
Entity& MakePanel(Entity& parent, const std::string& name, Vector2 anchor, Vector2 size,
                  Vector2 offset, bool solid) {
    if (auto sprite = Art(solid ? "ui/PanelSolid" : "ui/Panel")) {
        Image& panel = MakeRect(parent, name, Color::White(), Corner);
        UseSliced(panel, sprite);
        Place(panel.GetEntity(), anchor, size, offset);
        return panel.GetEntity();
    }
    // The border is a slightly larger rectangle behind the panel's face.
    Image& border = MakeRect(parent, name, PanelBorder, Corner + 1);
    Entity& panel = border.GetEntity();
    Place(panel, anchor, size, offset);
    Image& face = MakeRect(panel, "Face", solid ? PanelSolid : Panel, Corner);
    // Inset 1 leaves a one-unit rim of the border showing; the border's radius of Corner + 1 keeps
    // both curves parallel.
    Stretch(face.GetEntity(), 1);
    return panel;
}

// Returns null for a picture that is absent or fails to load with a std::exception, so a caller
// that needs a fallback must test the result.
std::shared_ptr<Sprite> Art(const std::string& name) {
    // Looked up once per name and run: a missing picture is said once, not per screen.
    static RunCache<std::string, std::shared_ptr<Sprite>> cache;
    return cache.Get(name, [&]() -> std::shared_ptr<Sprite> {
        try {
            // A name that does not exist is passed over here without a warning; the catch below
            // logs only what is thrown while checking or loading.
            if (Resources::Exists(name)) return LoadPackagedSprite(name);
        } catch (const std::exception& e) {
            Log::Warning(std::string("Theme: cannot use the picture '") + name + "': " + e.what());
        }
        return nullptr;
    });
}

Image& MakePicture(Entity& parent, const std::string& name, const std::string& art, Vector2 anchor,
                   Vector2 size, Vector2 offset, Color tint) {
    // Half the shorter side as corner radius: 44 by 44 gives 22, a full disc in the tint colour,
    // which stands in when Art returns null.
    Image& image = MakeRect(parent, name, tint, size.x < size.y ? size.x / 2 : size.y / 2);
    image.sprite = Art(art);
    image.preserveAspect = true;
    Place(image.GetEntity(), anchor, size, offset);
    return image;
}

void StyleLabel(Text& label, int size, Color color, bool bold, Align align) {
    label.fontSize = size;
    label.color = color;
    SetTextStyle(label, bold, align);
}

Text& MakeLabel(Entity& parent, const std::string& name, const std::string& text, int size,
                Color color, bool bold, Align align) {
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    auto& label = e.AddComponent<Text>();
    label.text = text;
    StyleLabel(label, size, color, bold, align);
    // Fills the parent by default; callers that want a fixed spot call Place on the label
    // afterwards.
    Stretch(e);
    return label;
}

Text& MakeHeading(Entity& screen, const std::string& text) {
    Text& heading = MakeLabel(screen, "Heading", text, HeadingSize, TextOnPanel, true);
    // The portrait width below is what 720 leaves after both margins, the 160-wide back button and
    // a gap.
    Place(heading.GetEntity(), Top, {800, 64}, {0, -Margin - 4});
    // Portrait: beside the back button, set smaller should a long heading need it.
    PlaceTall(heading.GetEntity(), TopRight, {720 - 2 * Margin - 160 - Gap, 64},
              {-Margin, -Margin - 4});
    // With wrapping off, a long heading stays on one line and gets smaller instead of breaking.
    heading.shrinkToFit = true;
    heading.wrap = false;
    return heading;
}

Color ButtonColor(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary:
            return Primary;
        case ButtonStyle::Secondary:
            return Secondary;
        case ButtonStyle::Danger:
            return Danger;
        case ButtonStyle::Success:
            return Success;
    }
    // Reached only by a value outside the named styles; it gives that path a result too.
    return Primary;
}

Color ButtonTextColor(ButtonStyle style) {
    return style == ButtonStyle::Primary ? TextOnPrimary : TextOnPanel;
}

std::string ButtonArt(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Primary:
            return "ui/ButtonPrimary";
        case ButtonStyle::Secondary:
            return "ui/ButtonSecondary";
        case ButtonStyle::Danger:
            return "ui/ButtonDanger";
        case ButtonStyle::Success:
            return "ui/ButtonSuccess";
    }
    return "ui/ButtonPrimary";
}

// Also restyles buttons already on screen: the settings and steering feel views call it on each
// update, so it relies on the cache in Art to avoid loading pictures again.
void SetButtonFace(Image& face, ButtonStyle style) {
    SetCorner(face, Corner);
    if (auto sprite = Art(ButtonArt(style))) {
        UseSliced(face, sprite);
    } else {
        // The face may still carry the sliced art of an earlier style, when one style has a
        // picture and the other has none, so sprite, type and colour are all reset.
        face.sprite.reset();
        face.type = ImageType::Simple;
        face.color = ButtonColor(style);
    }
}

void StyleButton(Button& button, Image& face, ButtonStyle style) {
    (void)button;
    SetButtonFace(face, style);
}

Entity& MakePopupPanel(Entity& popup, Vector2 panelSize, const std::string& heading,
                       Color headingColor) {
    Image& dim = MakeRect(popup, "Dim", Dim);
    Stretch(dim.GetEntity());
    // Taps beside the panel stop at the dim layer instead of reaching the controls behind the
    // popup.
    MakeTapTarget(dim);
    Entity& panel = MakePanel(popup, "Panel", Center, panelSize, {0, 0}, true);
    Text& title = MakeLabel(panel, "Heading", heading, HeadingSize, headingColor, true);
    Place(title.GetEntity(), Top, {panelSize.x - 2 * Margin, 56}, {0, -Margin});
    return panel;
}

// Returns the popup, which is what gets shown and hidden, not its panel; content belongs in the
// child named "Panel".
Entity& MakePopup(Entity& parent, const std::string& name, Vector2 panelSize,
                  const std::string& heading) {
    Entity& popup = MakeScreen(parent, name);
    MakePopupPanel(popup, panelSize, heading);
    return popup;
}

Button& MakeButton(Entity& parent, const std::string& name, const std::string& caption,
                   ButtonStyle style, Vector2 anchor, Vector2 size, Vector2 offset) {
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    Place(e, anchor, size, offset);
    auto& face = e.AddComponent<Image>();
    auto& button = e.AddComponent<Button>();
    StyleButton(button, face, style);
    // The name matters: the highlighting code and MakeIconButton find the caption as the child
    // "Label".
    MakeLabel(e, "Label", caption, ButtonSize, ButtonTextColor(style), true);
    // Buttons made here have the sound already; only those put together by hand, such as the
    // full-screen ad's picture, need their own call.
    AddTapSound(button);
    return button;
}

// Adds a listener without replacing earlier ones, so the tap sound and the caller's action share a
// button.
void OnTap(Button& button, std::function<void()> action) {
    button.onClick.AddSceneListener(std::move(action));
}

void AddTapSound(Button& button) {
    OnTap(button, [] { PlayTapSound(); });
}

Button& MakeBackButton(Entity& screen, const std::string& name) {
    return MakeButton(screen, name, "< BACK", ButtonStyle::Secondary, TopLeft, {160, ButtonHeight},
                      {Margin, -Margin});
}

Button& MakeIconButton(Entity& parent, const std::string& name, const std::string& icon,
                       const std::string& fallback, Vector2 anchor, Vector2 offset,
                       ButtonStyle style) {
    Button& button =
        MakeButton(parent, name, fallback, style, anchor, {ButtonHeight, ButtonHeight}, offset);
    // Tested here because MakePicture would draw a plain disc for a missing icon, while the button
    // should then keep its fallback caption.
    if (auto sprite = Art(icon)) {
        // Dereferenced without a test because MakeButton has just made the label.
        button.GetEntity().FindChild("Label")->SetActive(false);
        MakePicture(button.GetEntity(), "Icon", icon, Center, {44, 44}, {0, 0},
                    ButtonTextColor(style));
    }
    return button;
}

// The sprite covers the whole 4 by 4 texture, and with one colour throughout it looks the same at
// any size.
std::shared_ptr<Sprite> SolidSprite(Color color, const std::string& name) {
    auto texture = std::make_shared<Texture>(4, 4);
    texture->SetName(name);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, color);
    return std::make_shared<Sprite>(Sprite::Create(texture, {0, 0, 4, 4}));
}

// Looks the component up at each tap instead of keeping a pointer, so nothing plays when there is
// none. AddMusicPlayer puts one on the music player's entity.
void PlayTapSound() {
    if (auto* tap = Engine::Current().FindFirst<ButtonTapSound>()) tap->PlaySound();
}

}  // namespace sd::Theme
