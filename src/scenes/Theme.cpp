#include "scenes/Theme.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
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

void SetDecorative(Image& image, bool decorative) { image.raycastTarget = !decorative; }

}  // namespace

Color ModeAccent(int mode) {
    switch (mode) {
        case 0:
            return Success;
        case 1:
            return FromHex(0x3B9EFF);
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

RectLayout& Place(Entity& e, Vector2 anchor, Vector2 size, Vector2 offset) {
    auto& layout = e.GetOrAddComponent<RectLayout>();
    layout.anchorMin = anchor;
    layout.anchorMax = anchor;
    layout.pivot = anchor;
    layout.size = size;
    layout.position = offset;
    return layout;
}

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
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    Stretch(e);
    e.AddComponent<CanvasGroup>();
    e.AddComponent<ScreenFade>().duration = ScreenFadeSeconds;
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

void MakeTapTarget(Image& image) { SetDecorative(image, false); }

Entity& MakePanel(Entity& parent, const std::string& name, Vector2 anchor, Vector2 size,
                  Vector2 offset) {
    // The border is a slightly larger rectangle behind the panel's face.
    Image& border = MakeRect(parent, name, PanelBorder, Corner + 1);
    Entity& panel = border.GetEntity();
    Place(panel, anchor, size, offset);
    Image& face = MakeRect(panel, "Face", Panel, Corner);
    Stretch(face.GetEntity(), 1);
    return panel;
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
    Stretch(e);
    return label;
}

Text& MakeHeading(Entity& screen, const std::string& text) {
    Text& heading = MakeLabel(screen, "Heading", text, HeadingSize, TextOnPanel, true);
    Place(heading.GetEntity(), Top, {800, 64}, {0, -Margin - 4});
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
    return Primary;
}

Color ButtonTextColor(ButtonStyle style) {
    return style == ButtonStyle::Primary ? TextOnPrimary : TextOnPanel;
}

void StyleButton(Button& button, Image& face, ButtonStyle style) {
    (void)button;
    face.color = ButtonColor(style);
    SetCorner(face, Corner);
}

Button& MakeButton(Entity& parent, const std::string& name, const std::string& caption,
                   ButtonStyle style, Vector2 anchor, Vector2 size, Vector2 offset) {
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    Place(e, anchor, size, offset);
    auto& face = e.AddComponent<Image>();
    auto& button = e.AddComponent<Button>();
    StyleButton(button, face, style);
    MakeLabel(e, "Label", caption, ButtonSize, ButtonTextColor(style), true);
    // A scene listener: the run-time listeners of a button are cleared by some components.
    button.onClick.AddSceneListener([] { PlayTapSound(); });
    return button;
}

Button& MakeBackButton(Entity& screen, const std::string& name) {
    return MakeButton(screen, name, "< BACK", ButtonStyle::Secondary, TopLeft, {160, ButtonHeight},
                      {Margin, -Margin});
}

Button& MakeIconButton(Entity& parent, const std::string& name, const std::string& symbol,
                       Vector2 anchor, Vector2 offset) {
    return MakeButton(parent, name, symbol, ButtonStyle::Secondary, anchor,
                      {ButtonHeight, ButtonHeight}, offset);
}

std::shared_ptr<Sprite> SolidSprite(Color color, const std::string& name) {
    auto texture = std::make_shared<Texture>(4, 4);
    texture->SetName(name);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, color);
    return std::make_shared<Sprite>(Sprite::Create(texture, {0, 0, 4, 4}));
}

void PlayTapSound() {
    if (auto* tap = Engine::Current().FindFirst<ButtonTapSound>()) tap->PlaySound();
}

}  // namespace sd::Theme
