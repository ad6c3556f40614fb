/*
 * Drag events turn the object directly and record the last step as a velocity, which OnUpdate
 * keeps applying once the drag has ended.
 */
#include "ui/ObjectDragRotate.h"

#include "platform/ui/PointerEvent.h"

namespace sd {

void ObjectDragRotate::OnPointerEvent(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEvent::Kind::BeginDrag:
            _dragged = true;
            break;
        case PointerEvent::Kind::EndDrag:
            _dragged = false;
            break;
        case PointerEvent::Kind::Drag:
            _rotationVelocity = event.delta.x * rotationSpeed;
            // Negated, so a drag towards positive x turns by a negative angle: delta 4 at speed
            // 0.5 gives -2 degrees.
            GetTransform().Rotate(Vector3::Up(), -_rotationVelocity);
            break;
        default:
            break;
    }
}

void ObjectDragRotate::OnUpdate() {
    if (_dragged || _rotationVelocity == 0) return;
    // Beyond 0.3 the velocity loses about half its value per second; from 0.3 down it stays
    // constant and the spin goes on.
    if (_rotationVelocity > 0.3f || _rotationVelocity < -0.3f)
        _rotationVelocity -= _rotationVelocity * Clamp01(Time::DeltaTime() * 0.5f);
    GetTransform().Rotate(Vector3::Up(), -_rotationVelocity);
}

}  // namespace sd
