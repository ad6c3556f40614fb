#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

// A modes file that cannot be used; the message names the file and the field.
class ModesDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How one difficulty mode sets up the level scene.
struct ModeSettings {
    std::string Name;           // shown to the player: "NEWBIE", "TALENTED", "SKILLED"
    int MaxCollisionCount = 3;  // the game manager's collision limit
    std::string Traffic;        // the density's name in the file ("none" means no traffic)
    bool HasTraffic = false;    // false: levels of this mode have no traffic
    float MinTime = 0;          // seconds: shortest wait between two traffic cars
    float MaxTime = 0;          // seconds: longest wait between two traffic cars
    float SlowSpeed = 0;        // metres per second of the slow lane; 0: the cars' own speed
    float FastSpeed = 0;        // metres per second of the fast lane; 0: the cars' own speed
};

// The data asset "data/modes": per mode (0 NEWBIE, 1 TALENTED, 2 SKILLED) the collision
// limit and the traffic density of the level scene.
class ModesData {
public:
    static constexpr const char* kResourceName = "data/modes";
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 10;  // bytes; a larger file is a mistake

    std::vector<ModeSettings> Modes;

    // Reads {"Modes": [{"Name", "MaxCollisionCount", "Traffic"}...], "TrafficDensities":
    // {name: null or {"MinTime", "MaxTime", "SlowSpeed"?, "FastSpeed"?}}}. Throws
    // ModesDataError naming `fileName` and the field for malformed JSON, a missing or wrong
    // field, an unknown field or density, a limit below 1, times that are negative or out of
    // order, or a speed above the fastest the traffic roads are made for.
    static ModesData Parse(std::string_view json, const std::string& fileName);
    // The packaged asset through the packaged resources (missing: ModesDataError).
    static ModesData LoadPackaged(const std::string& resourceName = kResourceName);

    // The settings of `mode`; a mode the file does not have is a warning and mode 0's settings,
    // so that a damaged preference cannot keep the level scene from starting.
    const ModeSettings& ForMode(int mode) const;
};

}  // namespace sd
