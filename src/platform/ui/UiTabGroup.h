#pragma once
#include <functional>

#include "platform/core/Component.h"

namespace sd {

// The controls under this entity are one stop for Tab (UiNavigation::Cycle): Tab lands on the
// group's entry and goes on past the whole group, while the arrows move among its members.
// A row of choices (helmets, colours) stays one key press long however many it holds.
class UiTabGroup : public Component {
    SD_COMPONENT(UiTabGroup)
public:
    // ---- settings ----
    // The member Tab lands on (the current choice); unset, or none of the members that can be
    // selected now, the first of them met.
    std::function<Component*()> entry;
    // Moving from one member to another with the arrows presses it, as in a row of radio
    // buttons: the arrows choose.
    bool arrowsChoose = false;
};

}  // namespace sd
