#pragma once
#include "platform/core/Component.h"

namespace sd {

// Placed in a level scene: while it is live, the player's input (GameInput::Vehicle) is
// written to the active player vehicle at the start of every frame, before physics.
class PlayerVehicleInput : public Component {
    SD_COMPONENT(PlayerVehicleInput)
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sd
