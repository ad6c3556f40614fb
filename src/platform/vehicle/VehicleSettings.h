#pragma once
#include "platform/core/EngineLocal.h"

namespace sd {

// How a phone player steers.
enum class MobileControlType { SteeringWheel = 0, TouchButtons = 1, Gyro = 2 };

// Control settings of the vehicle package, one set per engine (starting from the values set
// while no engine ran).
struct VehicleSettings {
    MobileControlType mobileControlType = MobileControlType::TouchButtons;

    static VehicleSettings& Instance() { return EngineLocal<VehicleSettings>(); }
};

}  // namespace sd
