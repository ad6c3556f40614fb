#pragma once
#include "platform/core/Engine.h"

namespace sd {

// Switches a target on and off, every OnOffDelay seconds, for as long as it lives.
class AutoEnableDisable : public Component {
    SD_COMPONENT(AutoEnableDisable)
public:
    float OnOffDelay = 1;  // seconds
    Ref<Entity> target;

    void OnStart() override { StartRoutine(Loop()); }
    Routine Loop();
};

}  // namespace sd
