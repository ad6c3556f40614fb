#pragma once
#include "platform/core/Engine.h"

#include "menus/CarsSelection.h"
#include "ui/ObjectDragRotate.h"

namespace sd {

// The car selection's display spot as a turntable: the shown car stands on the spot (held
// still, out of the physics), the spot turns slowly by itself, and a drag across the screen's
// drag area turns it by hand. Sits on the drag area, which receives the pointer events.
class CarTurntable : public Component {
    SD_COMPONENT(CarTurntable)
public:
    // ---- settings ----
    Ref<CarsSelection> selection;   // whose shown car stands on the spot
    Ref<ObjectDragRotate> spinner;  // on the display spot; turns it
    float idleSpin = 0.3f;          // degrees per frame the spot keeps turning when left alone

    void OnStart() override;
    void OnUpdate() override;
    void OnPointerEvent(const PointerEvent& event) override;
};

}  // namespace sd
