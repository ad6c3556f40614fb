#pragma once
#include "platform/core/Engine.h"

namespace sd {

// Keeps the button on its entity usable, and shown, only while a player profile exists: on
// the first start the player has to register, and a button that looks pressable but is not
// would only puzzle them.
class UsableWhenRegistered : public Component {
    SD_COMPONENT(UsableWhenRegistered)
public:
    void OnEnable() override { Apply(); }
    void OnUpdate() override { Apply(); }

private:
    void Apply();
};

}  // namespace sd
