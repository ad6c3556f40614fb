#pragma once
#include "platform/core/Component.h"

namespace sd {

// The root of a piece of user interface. While the component is disabled nothing under it is
// drawn or reached by the pointer.
class Canvas : public Component {
    SD_COMPONENT(Canvas)
public:
    int drawOrder = 0;  // higher draws on top
};

}  // namespace sd
