/*
 * Draws the on-screen driving controls and turns pointer events on them into GameInput state.
 * Buttons publish whether a pointer holds them and the wheel publishes a steer value. In late
 * update both read GameInput back to choose their look, so keys or a pad can move them too.
 * Disabling a control restores its look and withdraws its input. MobileControls shows the steering
 * set that the vehicle settings ask for, and CreateDefault builds the whole tree under a canvas.
 */
#include "platform/input/MobileControls.h"

#include <algorithm>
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

// Signed angle in degrees from a to b, counter-clockwise positive (y up).
float SignedAngle(Vector2 a, Vector2 b) {
    // Cross and dot product share the same length factor, so neither vector needs normalising: (1,
    // 0) to (0, 1) gives atan2(1, 0), which is 90.
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * kRad2Deg;
}

Entity& Element(Entity& parent, const std::string& name, Vector2 anchor, Vector2 size,
                Vector2 position) {
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    RectLayout& l = e.AddComponent<RectLayout>();
    // Anchor and pivot are the same point, so position is the offset from that point of the
    // parent: {1, 0} with {-24, 24} sits 24 in from the bottom-right corner.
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

Entity& Pad(Entity& parent, const std::string& name, Vector2 anchor, Vector2 size,
            TouchControl control, Color fill, const std::string& label, Color labelColor,
            const MobileControlsStyle& style) {
    Entity& e = Element(parent, name, anchor, size, {0, 0});
    Image& image = e.AddComponent<Image>();
    image.color = fill;
    image.cornerRadius = style.corner;
    e.AddComponent<TouchControlButton>().control = control;
    Label(e, label, style.labelSize, labelColor);
    return e;
}

}  // namespace

void TouchControlButton::Publish() {
    if (Engine::HasCurrent()) GameInput::Get().SetTouchHeld(control, IsHeld(), this);
}

void TouchControlButton::OnPointerEvent(const PointerEvent& event) {
    // A set of ids lets fingers overlap: with two down, lifting one still leaves the button held.
    if (event.kind == PointerEvent::Kind::Down) pointers_.insert(event.pointerId);
    if (event.kind == PointerEvent::Kind::Up) pointers_.erase(event.pointerId);
    Publish();
}

void TouchControlButton::OnLateUpdate() {
    ShowPressed(Engine::HasCurrent() && GameInput::Get().ControlHeld(control));
}

void TouchControlButton::ShowPressed(bool pressed) {
    // Acting on changes only keeps the saved colour and scale true; saving again while pressed
    // would store the shaded values and darken the button further each time.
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
    // Runs first so the disabled button is not left dark and small; no late update is relied on to
    // undo it.
    ShowPressed(false);
    pointers_.clear();
    if (GameInput* input = Engine::Current().FindService<GameInput>())
        input->SetTouchHeld(control, false, this);
}

void SteeringWheelControl::OnPointerEvent(const PointerEvent& event) {
    using Kind = PointerEvent::Kind;
    // The first pointer down owns the wheel until its Up; another finger's Down falls through to
    // the id check below and is ignored.
    if (event.kind == Kind::Down && !held_) {
        held_ = true;
        pointer_ = event.pointerId;
    }
    if (!held_ || event.pointerId != pointer_) return;
    if (event.kind == Kind::Up) {
        // The angle stays as it is here; OnUpdate then winds it back and publishes the steps.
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
    // Subtracts because SignedAngle is counter-clockwise positive and angle_ clockwise: dragging
    // from (0, 100) to (100, 0) gives -90, so angle_ rises by 90, half lock at a maxAngle of 180.
    // Turn past the lock is dropped, so dragging back takes effect at once.
    angle_ = Clamp(angle_ - SignedAngle(before, now), -maxAngle, maxAngle);
    Apply();
}

void SteeringWheelControl::OnUpdate() {
    if (IsHeld() || angle_ == 0) return;
    // At the default 540 degrees per second, full lock of 180 unwinds in a third of a second.
    angle_ = MoveTowards(angle_, 0, returnSpeed * Engine::Current().UnscaledDeltaTime());
    Apply();
}

void SteeringWheelControl::OnLateUpdate() {
    // Once released, the picture follows the steering GameInput reports, not angle_, even while
    // angle_ is still returning.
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
    // Negated because a positive z rotation turns counter-clockwise, while angle is clockwise
    // positive.
    GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, -angle));
}

void SteeringWheelControl::Apply() {
    // The test keeps Steer() from dividing by a zero maxAngle.
    GameInput::Get().SetWheelSteer(maxAngle > 0 ? Steer() : 0, this);
}

void SteeringWheelControl::OnDisable() {
    // released_ holds the rim's colour only after a hold has been shown; restoring it otherwise
    // would paint over the rim with an unsaved colour.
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
    // Opacity is read here alone, so a later change shows at the next enable.
    GetEntity().GetOrAddComponent<CanvasGroup>().alpha = Clamp01(opacity);
    Show();
}

// Checked every frame, so changing the control type in the settings takes effect while the level
// runs.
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

float MobileControls::PedalsTop() const {
    const Entity* e = pedals.Get();
    const RectLayout* l = e ? e->GetComponent<RectLayout>() : nullptr;
    // Correct while the pedals are anchored and pivoted at the bottom, as CreateDefault makes
    // them: 24 + 190 = 214 with the default style. Without pedals or their layout the result is 0.
    return l ? l->position.y + l->size.y : 0;
}

Entity& MobileControls::CreateDefault(Entity& canvas, const MobileControlsStyle& style) {
    Entity& root = canvas.GetScene()->CreateEntity(kRootName, &canvas);
    RectLayout& fill = root.AddComponent<RectLayout>();
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.size = {0, 0};

    // The pair is 2 * 150 + 16 = 316 wide by default; pads anchored to its opposite ends leave the
    // gap between them.
    const float pad = style.padSize, pair = 2 * style.padSize + style.padGap;
    const Vector2 corner{style.margin, style.margin};
    Entity& buttons = Element(root, kSteerButtonsName, {0, 0}, {pair, pad}, corner);
    Pad(buttons, kLeftName, {0, 0}, {pad, pad}, TouchControl::Left, style.steerFill, "\u25C0",
        style.steerInk, style);
    Pad(buttons, kRightName, {1, 0}, {pad, pad}, TouchControl::Right, style.steerFill, "\u25B6",
        style.steerInk, style);

    const float w = style.wheelSize;
    // Shares its corner with the steer buttons, which works because Show never activates both.
    Entity& wheel = Element(root, kSteeringWheelName, {0, 0}, {w, w}, corner);
    Image& rim = wheel.AddComponent<Image>();
    rim.color = style.steerFill;
    rim.cornerRadius = w / 2;
    wheel.AddComponent<SteeringWheelControl>();
    // A bar at twelve o'clock shows how far the wheel is turned: 28 x 56 on a wheel of 260.
    auto ofWheel = [w](float pixels) { return w * pixels / 260; };
    // A child of the wheel, so it turns with the wheel's rotation.
    Entity& mark =
        Element(wheel, kTopMarkName, {0.5f, 1}, {ofWheel(28), ofWheel(56)}, {0, -ofWheel(12)});
    Image& markImage = mark.AddComponent<Image>();
    markImage.color = style.markFill;
    markImage.cornerRadius = ofWheel(8);
    // Keeps the mark from taking pointer hits meant for the wheel under it.
    markImage.raycastTarget = false;

    Entity& pedals = Element(root, kPedalsName, {1, 0}, {pair, std::max(pad, style.gasHeight)},
                             {-style.margin, style.margin});
    Pad(pedals, kBrakeName, {0, 0}, {pad, pad}, TouchControl::Brake, style.brakeFill, "BRAKE",
        style.brakeInk, style);
    Pad(pedals, kGasName, {1, 0}, {pad, style.gasHeight}, TouchControl::Gas, style.gasFill, "GAS",
        style.gasInk, style);

    MobileControls& controls = root.AddComponent<MobileControls>();
    controls.touchButtons = buttons;
    controls.steeringWheel = wheel;
    controls.pedals = pedals;
    // The references are filled in only after the component was added, so the choice of set is
    // applied again now that they point somewhere.
    controls.Show();
    return root;
}

}  // namespace sd
