/*
 * Registers the component with GameInput as a driver while enabled, and removes it again when
 * disabled.
 */
#include "platform/input/PlayerVehicleInput.h"

#include "platform/input/GameInput.h"

namespace sd {

void PlayerVehicleInput::OnEnable() { GameInput::Get().AddDriver(this); }

void PlayerVehicleInput::OnDisable() {
    if (GameInput* input = Engine::Current().FindService<GameInput>()) input->RemoveDriver(this);
}

}  // namespace sd
