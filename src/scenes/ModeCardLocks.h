#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace sd {

// Shows the lock over each mode card whose button progress keeps unusable (the mode
// selection decides that when its screen opens; this only mirrors it on screen).
class ModeCardLocks : public Component {
    SD_COMPONENT(ModeCardLocks)
public:
    std::vector<Ref<Button>> cards;  // each with a child "Lock"

    void OnUpdate() override;
};

}  // namespace sd
