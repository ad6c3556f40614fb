#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sd {

// The root of a piece of user interface. While the component is disabled nothing under it is
// drawn or reached by the pointer. A root canvas covers the whole screen; its content is laid
// out in reference pixels and scaled to the screen (see UiLayout.h).
class Canvas : public Component {
    SD_COMPONENT(Canvas)
public:
    int drawOrder = 0;                       // higher draws on top
    Vector2 referenceResolution{1280, 720};  // pixels the screens are designed for
    Vector2 portraitReference{720, 1280};    // the same, on a screen taller than wide

    // The current engine's canvases that are active and enabled, in no particular order: the
    // interface is found from these, not by a walk over every entity of a level.
    static std::vector<Canvas*> Live();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sd
