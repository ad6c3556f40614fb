/*
 * Turns keyframes into a local pose and plays it on the entity's transform. Each update either
 * resets the clock, when the controller differs from the one last seen, or advances it by the
 * scaled frame time, and then samples the clip. Sampling wraps or clamps the time, finds the keys
 * around it for each property and blends them, so keys must be sorted by time.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace sd {
namespace {

// Index of the last key at or before `time` (keys sorted by time, at least one key).
size_t KeyBefore(const std::vector<AnimationKey>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
    // With keys at 0, 1 and 2 s, time 1.5 finds the key at 2 and steps back to index 1.
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

float Fraction(const AnimationKey& a, const AnimationKey& b, float time) {
    float span = b.time - a.time;
    // Two keys at one time, or the last key paired with itself, have no span: 1 takes b's value
    // without dividing by zero.
    return span > 0 ? Clamp01((time - a.time) / span) : 1.0f;
}

}  // namespace

float AnimationClip::Length() const {
    float length = 0;
    if (!positionKeys.empty()) length = std::max(length, positionKeys.back().time);
    if (!rotationKeys.empty()) length = std::max(length, rotationKeys.back().time);
    return length;
}

void AnimationClip::Sample(float time, Transform& target) const {
    float length = Length();
    if (loop && length > 0) {
        time = std::fmod(time, length);
        // fmod keeps the sign: with a length of 2 s, -0.5 becomes 1.5 here, so backward playback
        // wraps too.
        if (time < 0) time += length;
    } else {
        time = Clamp(time, 0.0f, length);
    }
    if (!positionKeys.empty()) {
        size_t i = KeyBefore(positionKeys, time);
        const AnimationKey& a = positionKeys[i];
        const AnimationKey& b = positionKeys[std::min(i + 1, positionKeys.size() - 1)];
        target.SetLocalPosition(Vector3::Lerp(a.value, b.value, Fraction(a, b, time)));
    }
    if (!rotationKeys.empty()) {
        size_t i = KeyBefore(rotationKeys, time);
        const AnimationKey& a = rotationKeys[i];
        const AnimationKey& b = rotationKeys[std::min(i + 1, rotationKeys.size() - 1)];
        target.SetLocalRotation(Quaternion::Slerp(
            Quaternion::Euler(a.value), Quaternion::Euler(b.value), Fraction(a, b, time)));
    }
}

void Animator::Evaluate() {
    if (!controller) return;
    controller->clip.Sample(time_, GetTransform());
}

void Animator::OnUpdate() {
    const AnimationController* current = controller.get();
    if (current != playing_) {
        playing_ = current;
        time_ = 0;
    } else if (current) {
        time_ += Time::DeltaTime() * speed * current->speed;
    }
    Evaluate();
}

}  // namespace sd
