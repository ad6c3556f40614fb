#pragma once
#include "platform/core/Engine.h"

namespace sd {

// Keeps the button on its entity usable only while a player profile exists.
class UsableWhenRegistered : public Component {
    SD_COMPONENT(UsableWhenRegistered)
public:
    void OnUpdate() override;
};

}  // namespace sd
