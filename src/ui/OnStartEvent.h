#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Event.h"

namespace sd {

// Raises an event once, some seconds after it starts.
class OnStartEvent : public Component {
    SD_COMPONENT(OnStartEvent)
public:
    Event<> onStart;  // camel case: the engine's own start callback carries the other spelling
    float DelayAfterStart = 0;  // seconds

    void OnStart() override { StartRoutine(Raise()); }
    Routine Raise();
};

}  // namespace sd
