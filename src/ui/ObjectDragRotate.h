#pragma once
#include "platform/core/Engine.h"

namespace sd {

// Turns a model by dragging across it, with a slowing spin after release.
class ObjectDragRotate : public Component {
    SD_COMPONENT(ObjectDragRotate)
public:
    float rotationSpeed = 0;
    float _rotationVelocity = 0;  // degrees per frame
    bool _dragged = false;

    void OnPointerEvent(const PointerEvent& event) override;
    void OnUpdate() override;
};

}  // namespace sd
