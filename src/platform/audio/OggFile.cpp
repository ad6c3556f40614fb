#include "platform/audio/OggFile.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace sd {

AudioClipRef DecodeOgg(std::span<const uint8_t> bytes, const std::string& clipName) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("audio clip '" + clipName + "': too large");
    }
    int channels = 0, rate = 0;
    short* raw = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                          &rate, &raw);
    std::unique_ptr<short, void (*)(void*)> output(raw, &std::free);
    if (frames < 0 || !raw)
        throw std::runtime_error("audio clip '" + clipName + "': not an Ogg Vorbis stream");
    if (channels < 1 || channels > 2 || rate <= 0) {
        throw std::runtime_error("audio clip '" + clipName + "': unsupported format");
    }
    if (frames / rate > kMaxOggSeconds)
        throw std::runtime_error("audio clip '" + clipName + "': too long");
    auto clip = std::make_shared<AudioClip>();
    clip->name = clipName;
    clip->channels = channels;
    clip->sampleRate = rate;
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i) clip->samples[i] = raw[i] / 32768.0f;
    clip->duration = static_cast<float>(frames) / static_cast<float>(rate);
    return clip;
}

}  // namespace sd
