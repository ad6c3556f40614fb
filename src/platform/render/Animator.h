#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sd {

// One key of an animated 3-vector: the value reached at a time.
struct AnimationKey {
    float time = 0;  // seconds from the start of the clip
    Vector3 value;
};

// Keyframed local motion of one entity: local position and/or local rotation (Euler degrees).
// A property without keys is left alone, so a clip can turn a barrier without moving it.
struct AnimationClip {
    std::string name;
    bool loop = true;
    std::vector<AnimationKey> positionKeys;  // local position, metres
    std::vector<AnimationKey> rotationKeys;  // local Euler angles, degrees; blended as rotations

    // Seconds: the time of the last key of either property (0 without keys).
    float Length() const;
    // Writes the clip's pose at `time` (wrapped when looping, held at the end otherwise).
    void Sample(float time, Transform& target) const;
};

// What an animator plays: a named clip, as the barrier blocks of a level use it.
class AnimationController {
public:
    std::string name;
    AnimationClip clip;
    float speed = 1;  // playback rate; 1 is the clip's own timing

    static std::shared_ptr<AnimationController> Create(std::string name) {
        auto c = std::make_shared<AnimationController>();
        c->name = std::move(name);
        c->clip.name = c->name;
        return c;
    }
};

using AnimationControllerRef = std::shared_ptr<AnimationController>;

// Plays its controller's clip on its own entity's transform, in game time (halts at time scale 0).
class Animator : public Component {
    SD_COMPONENT(Animator)
public:
    AnimationControllerRef controller;
    float speed = 1;  // multiplies the controller's speed

    // Seconds of clip time played since the controller was set or playback restarted.
    float PlaybackTime() const { return time_; }
    void Restart() { time_ = 0; }
    // Applies the pose for the current playback time without advancing it.
    void Evaluate();

    void OnUpdate() override;

private:
    float time_ = 0;
    const AnimationController* playing_ = nullptr;  // to restart when the controller changes
};

}  // namespace sd
