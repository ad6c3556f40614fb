/*
 * Holds small components that share no state with each other. Some run as routines that wait
 * between steps, some advance each frame in OnUpdate, and some react to clicks or pointer events.
 * Those that animate carry their progress in their own fields from one frame to the next.
 */
#include "ui/SmallBehaviours.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvent.h"

namespace sd {

Routine AutoEnableDisable::Loop() {
    while (true) {
        // With a delay of 1 the target goes on at 1 second, off at 2 and on again at 3.
        co_await Wait(OnOffDelay);
        if (target) target->SetActive(true);
        co_await Wait(OnOffDelay);
        if (target) target->SetActive(false);
    }
}

Routine OnStartEvent::Raise() {
    co_await Wait(DelayAfterStart);
    onStart.Invoke();
}

void TextureScroll::OnEnable() {
    // A renderer's material takes precedence over one set by hand. With neither, the component
    // switches itself off.
    if (meshRenderer) {
        material = meshRenderer->GetMaterial();
    } else if (!material) {
        SetEnabled(false);
        return;
    }
    // Starting from the material's present offset avoids a jump when scrolling begins.
    scroll = material->mainTextureOffset;
}

void TextureScroll::OnUpdate() {
    if (!meshRenderer && !material) return;
    float sign = InverseDirection ? -1.0f : 1.0f;
    float step = sign * Speed * Time::DeltaTime();
    // Remainder with the sign of the dividend keeps the offset within (-1, 1).
    if (ScrollDirection == ScrollDirections::X) {
        // From 0.98 a step of 0.05 gives 1.03, which wraps to 0.03; in reverse, -1.03 wraps to
        // -0.03. A repeating texture looks the same after a whole unit, so the wrap does not show.
        scroll.x = std::fmod(scroll.x + step, 1.0f);
    } else {
        scroll.y = std::fmod(scroll.y + step, 1.0f);
    }
    if (material) material->mainTextureOffset = scroll;
}

void FillAmountLerp::Fill(float to) {
    // lastFrom is the value shown last, 0 before the first run.
    m_FromLerp = lastFrom;
    m_ToLerp = to;
    lerp = true;
}

void FillAmountLerp::OnUpdate() {
    if (!lerp) return;
    m_ActualLerpTime += Time::DeltaTime();
    // A late frame may overshoot: 0.6 of 0.5 seconds gives 1.2, which the clamp turns into 1, so v
    // ends on the target.
    float t = Clamp01(m_ActualLerpTime / m_TimeForLerpInSeconds);
    float v = m_FromLerp + (m_ToLerp - m_FromLerp) * t;
    // Whole percent, halves away from zero.
    if (PercentageShow) PercentageShow->text = std::to_string(static_cast<long>(std::round(v * 100))) + "%";
    if (Image* image = GetComponent<Image>()) image->SetFillAmount(v);
    lastFrom = v;
    // Tested after drawing, so the final value is shown before the animation stops. Zeroing the
    // time lets the next Fill begin at the start.
    if (m_ActualLerpTime >= m_TimeForLerpInSeconds) {
        lerp = false;
        m_ActualLerpTime = 0;
    }
}

void RandomColorOnClick::OnEnable() {
    GetEntity().GetOrAddComponent<Button>().onClick.AddListener(this, &RandomColorOnClick::Change);
}

void RandomColorOnClick::Change() {
    // Returns before Range is asked for an index into nothing.
    if (Colors.empty()) return;
    if (Image* image = GetComponent<Image>()) image->color = Colors[Random::Range(0, static_cast<int>(Colors.size()))];
}

void ObjectDragRotate::OnPointerEvent(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEvent::Kind::BeginDrag: _dragged = true; break;
        case PointerEvent::Kind::EndDrag: _dragged = false; break;
        case PointerEvent::Kind::Drag:
            // Overwritten by each drag event, so the spin after release follows the last movement
            // and not the whole drag.
            _rotationVelocity = event.delta.x * rotationSpeed;
            GetTransform().Rotate(Vector3::Up(), -_rotationVelocity);
            break;
        default: break;
    }
}

void ObjectDragRotate::OnUpdate() {
    if (_dragged || _rotationVelocity == 0) return;
    // A velocity of 0.5 in a frame of 0.1 seconds loses 5 percent and becomes 0.475.
    if (_rotationVelocity > 0.3f || _rotationVelocity < -0.3f)
        _rotationVelocity -= _rotationVelocity * Clamp01(Time::DeltaTime() * 0.5f);
    GetTransform().Rotate(Vector3::Up(), -_rotationVelocity);
}

}  // namespace sd
