#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/vehicle/VehicleInput.h"

namespace sd {

// A log file that cannot be read, or one that does not belong to this build or level.
class InputLogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input of one run of a level: the vehicle-input value of every physics step, kept as its
// changes, with what the run needs to be played again (level, mode, car, random seed) and what
// it must match (the build's version, a hash of the level line). A run is its inputs: the same
// log in the same build on the same level gives the same run, step for step.
//
// File: text header lines "key value", then the line "inputs" and the changes in binary, each
// a byte (high nibble: which of throttle, brake, steer, handbrake changed; low nibble: steps
// since the last change, 0 meaning a varint of the steps follows) and one byte per changed
// axis (-127..127 as a signed byte; the handbrake flips without a byte).
struct InputLog {
    static constexpr const char* kMagic = "steady-drive input log 1";
    static constexpr std::size_t kMaxFileBytes = 16u << 20;  // bytes; a long run is ~100 KB

    // ---- what the run was ----
    std::string version;    // the build's version
    std::string levelHash;  // SHA-256 of the level line, in hex
    int mode = 0;
    int level = 0;
    int car = 0;
    uint32_t seed = 0;  // the level scene's random seed

    // ---- how it ended (empty while recording) ----
    std::string result;  // "completed collisions=N seconds=T" or "failed ..."
    bool hasPose = false;
    Vector3 position;  // metres: the car at the end
    Quaternion rotation;

    // Input steps are rounded to 1/127 so that a log holds exactly what acted.
    static VehicleInput Quantized(const VehicleInput& in);

    // Records the input of the next physics step (already quantized).
    void Append(const VehicleInput& in);
    uint32_t Steps() const { return steps_; }
    std::size_t Changes() const { return changes_.size(); }
    // The input of step `step`; past the end, the car gets no input.
    VehicleInput At(uint32_t step) const;

    std::string Serialize() const;
    // Throws InputLogError naming what is wrong.
    static InputLog Parse(const std::string& bytes, const std::string& where = "input log");
    void Save(const std::filesystem::path& path) const;
    static InputLog Load(const std::filesystem::path& path);

private:
    struct Change {
        uint32_t step;
        VehicleInput input;
    };
    std::vector<Change> changes_;
    uint32_t steps_ = 0;
    mutable std::size_t cursor_ = 0;  // At() walks forwards in a replay
};

// SHA-256 of a level line, in lower-case hex.
std::string LevelLineHash(const std::string& line);

// Empty when the log can be replayed exactly in this build on this level line; else the
// message saying why not.
std::string ReplayMismatch(const InputLog& log, const std::string& buildVersion,
                           const std::string& levelHash);

}  // namespace sd
