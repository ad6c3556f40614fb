#include "platform/input/MobileControls.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sd {
namespace {

constexpr Color kPanel{0.118f, 0.165f, 0.220f, 0.88f};  // #1E2A38
constexpr Color kAmber{1.0f, 0.706f, 0.0f, 1};          // #FFB400
constexpr Color kDanger{0.898f, 0.282f, 0.302f, 1};     // #E5484D
constexpr Color kOnPanel = Color::White();
constexpr Color kOnPrimary{0.118f, 0.165f, 0.220f, 1};

// Signed angle in degrees from a to b, counter-clockwise positive (y up).
float SignedAngle(Vector2 a, Vector2 b) {
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * kRad2Deg;
}

Entity& Element(Entity& parent, const std::string& name, Vector2 anchor, Vector2 size,
                Vector2 position) {
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    RectLayout& l = e.AddComponent<RectLayout>();
    l.anchorMin = l.anchorMax = l.pivot = anchor;
    l.size = size;
    l.position = position;
    return e;
}

Entity& Label(Entity& parent, const std::string& text, int size, Color color) {
    Entity& e = parent.GetScene()->CreateEntity(parent.name + " label", &parent);
    Text& t = e.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.bold = true;
    t.alignment = TextAlignment::MiddleCenter;
    return e;
}

Entity& Pad(Entity& parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 at,
            TouchControl control, Color fill, const std::string& label, Color labelColor) {
    Entity& e = Element(parent, name, anchor, size, at);
    Image& image = e.AddComponent<Image>();
    image.color = fill;
    image.cornerRadius = 16;
    e.AddComponent<TouchControlButton>().control = control;
    Label(e, label, 28, labelColor);
    return e;
}

}  // namespace

void TouchControlButton::Publish() {
    if (Engine::HasCurrent()) GameInput::Get().SetTouchHeld(control, IsHeld(), this);
}

void TouchControlButton::OnPointerEvent(const PointerEvent& event) {
    if (event.kind == PointerEvent::Kind::Down) pointers_.insert(event.pointerId);
    if (event.kind == PointerEvent::Kind::Up) pointers_.erase(event.pointerId);
    Publish();
}

void TouchControlButton::OnLateUpdate() {
    ShowPressed(Engine::HasCurrent() && GameInput::Get().ControlHeld(control));
}

void TouchControlButton::ShowPressed(bool pressed) {
    if (pressed == shownPressed_) return;
    Image* image = GetComponent<Image>();
    if (pressed) {
        if (image) released_ = image->color;
        releasedScale_ = GetTransform().LocalScale();  // a layout may have scaled it
    }
    if (image) {
        image->color = pressed ? Color{released_.r * pressedShade, released_.g * pressedShade,
                                       released_.b * pressedShade, released_.a}
                               : released_;
    }
    GetTransform().SetLocalScale(pressed
                                     ? Vector3{releasedScale_.x * pressedScale,
                                               releasedScale_.y * pressedScale, releasedScale_.z}
                                     : releasedScale_);
    shownPressed_ = pressed;
}

void TouchControlButton::OnDisable() {
    ShowPressed(false);
    pointers_.clear();
    if (GameInput* input = Engine::Current().FindService<GameInput>())
        input->SetTouchHeld(control, false, this);
}

void SteeringWheelControl::OnPointerEvent(const PointerEvent& event) {
    using Kind = PointerEvent::Kind;
    if (event.kind == Kind::Down && !held_) {
        held_ = true;
        pointer_ = event.pointerId;
    }
    if (!held_ || event.pointerId != pointer_) return;
    if (event.kind == Kind::Up) {
        held_ = false;
        return;
    }
    if (event.kind != Kind::BeginDrag && event.kind != Kind::Drag) return;
    const Vector2 centre = ScreenRectOf(GetEntity()).Center();
    const Vector2 now = event.position - centre;
    const Vector2 before = now - event.delta;
    // Very near the centre the angle jumps about; ignore those moves.
    if (now.x * now.x + now.y * now.y < 16 || before.x * before.x + before.y * before.y < 16)
        return;
    angle_ = Clamp(angle_ - SignedAngle(before, now), -maxAngle, maxAngle);
    Apply();
}

void SteeringWheelControl::OnUpdate() {
    if (IsHeld() || angle_ == 0) return;
    angle_ = MoveTowards(angle_, 0, returnSpeed * Engine::Current().UnscaledDeltaTime());
    Apply();
}

void SteeringWheelControl::OnLateUpdate() {
    Show(held_ ? angle_ : GameInput::Get().SteeringShown() * maxAngle);
    if (held_ == shownHeld_) return;
    if (Image* rim = GetComponent<Image>()) {
        if (held_) released_ = rim->color;
        rim->color = held_ ? Color{released_.r * pressedShade, released_.g * pressedShade,
                                   released_.b * pressedShade, released_.a}
                           : released_;
    }
    shownHeld_ = held_;
}

void SteeringWheelControl::Show(float angle) {
    if (angle == shownAngle_) return;
    shownAngle_ = angle;
    GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, -angle));
}

void SteeringWheelControl::Apply() {
    GameInput::Get().SetWheelSteer(maxAngle > 0 ? Steer() : 0, this);
}

void SteeringWheelControl::OnDisable() {
    if (shownHeld_)
        if (Image* rim = GetComponent<Image>()) rim->color = released_;
    shownHeld_ = false;
    held_ = false;
    angle_ = 0;
    Show(0);
    if (GameInput* input = Engine::Current().FindService<GameInput>())
        input->SetWheelSteer(0, this);
}

void MobileControls::OnEnable() {
    GetEntity().GetOrAddComponent<CanvasGroup>().alpha = Clamp01(opacity);
    Show();
}

void MobileControls::OnUpdate() { Show(); }

void MobileControls::Show() {
    const MobileControlType type = VehicleSettings::Instance().mobileControlType;
    auto show = [](const Ref<Entity>& e, bool on) {
        if (Entity* entity = e.Get(); entity && entity->ActiveSelf() != on) entity->SetActive(on);
    };
    show(touchButtons, type == MobileControlType::TouchButtons);
    show(steeringWheel, type == MobileControlType::SteeringWheel);
    show(pedals, true);
}

Entity& MobileControls::CreateDefault(Entity& canvas) {
    Entity& root = canvas.GetScene()->CreateEntity("Mobile controls", &canvas);
    RectLayout& fill = root.AddComponent<RectLayout>();
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.size = {0, 0};

    Entity& buttons = Element(root, "Steer buttons", {0, 0}, {316, 150}, {24, 24});
    Pad(buttons, "Left", {0, 0}, {150, 150}, {0, 0}, TouchControl::Left, kPanel, "\u25C0",
        kOnPanel);
    Pad(buttons, "Right", {1, 0}, {150, 150}, {0, 0}, TouchControl::Right, kPanel, "\u25B6",
        kOnPanel);

    Entity& wheel = Element(root, "Steering wheel", {0, 0}, {260, 260}, {24, 24});
    Image& rim = wheel.AddComponent<Image>();
    rim.color = kPanel;
    rim.cornerRadius = 130;
    wheel.AddComponent<SteeringWheelControl>();
    Entity& mark = Element(wheel, "Top mark", {0.5f, 1}, {28, 56}, {0, -12});
    Image& markImage = mark.AddComponent<Image>();
    markImage.color = kAmber;
    markImage.cornerRadius = 8;
    markImage.raycastTarget = false;

    Entity& pedals = Element(root, "Pedals", {1, 0}, {316, 190}, {-24, 24});
    Pad(pedals, "Brake", {0, 0}, {150, 150}, {0, 0}, TouchControl::Brake, kDanger, "BRAKE",
        kOnPanel);
    Pad(pedals, "Gas", {1, 0}, {150, 190}, {0, 0}, TouchControl::Gas, kAmber, "GAS", kOnPrimary);

    MobileControls& controls = root.AddComponent<MobileControls>();
    controls.touchButtons = buttons;
    controls.steeringWheel = wheel;
    controls.pedals = pedals;
    controls.Show();
    return root;
}

}  // namespace sd
