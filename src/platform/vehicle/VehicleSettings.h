#pragma once

namespace sd {

// How a phone player steers.
enum class MobileControlType { SteeringWheel = 0, TouchButtons = 1, Gyro = 2 };

// Control settings of the vehicle package, one set per program.
struct VehicleSettings {
    MobileControlType mobileControlType = MobileControlType::TouchButtons;

    static VehicleSettings& Instance() {
        static VehicleSettings settings;
        return settings;
    }
};

}  // namespace sd
