#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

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

// A car's stand filmed into a screen: the entities' names, where the car stands, the camera's
// eye (from the spot) and the height it aims at, and the picture's size and place on the screen
// (from its centre).
struct StandView {
    const char* stand;
    const char* view;
    const char* camera;
    Vector3 spot;
    Vector2 size;
    Vector2 at;
    Vector3 eye;
    float aimHeight;
};

// A round stand under the spot (round, so it need not turn with the car), filmed by a camera
// that is a child of the screen, so it draws only while the screen is open, into a picture on
// the screen that is resized to the pixels it is shown at. Returns the picture's entity.
Entity& BuildStandView(Scene& scene, Entity& screen, const StandView& look);

}  // namespace sd
