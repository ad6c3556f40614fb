#pragma once
#include <memory>
#include <string>
#include <vector>

namespace sd {

// A piece of sound: its name, its length and, when decoded, its samples. Headless runs only
// need the name and the length.
struct AudioClip {
    std::string name;
    float duration = 0;          // seconds
    int sampleRate = 0;          // samples per second per channel; 0 when not decoded
    int channels = 0;            // 0 when not decoded
    std::vector<float> samples;  // interleaved, -1..1; empty when not decoded

    static std::shared_ptr<AudioClip> Create(std::string name, float duration) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->duration = duration;
        return clip;
    }
};

using AudioClipRef = std::shared_ptr<AudioClip>;

}  // namespace sd
