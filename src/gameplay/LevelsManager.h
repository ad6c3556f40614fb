#pragma once
#include "platform/core/Component.h"

namespace sd {

// The older way of bringing a level in: one scene per level, loaded additively by number.
class LevelsManager : public Component {
    SD_COMPONENT(LevelsManager)
public:
    // ---- settings ----
    int Level1 = 0;  // scene number of level 0; level n is scene Level1 + n

    void OnEnable() override;
};

}  // namespace sd
