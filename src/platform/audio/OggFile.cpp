#include "platform/audio/OggFile.h"

#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace sd {

AudioClipRef DecodeOgg(std::span<const uint8_t> bytes, const std::string& clipName) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("audio clip '" + clipName + "': too large");
    }
    // The decoder works inside a buffer of ours: its own allocations leak when it gives up on
    // a damaged stream, and this also bounds what a stream can make it allocate.
    std::vector<char> arena(kOggDecoderBytes);
    stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
    int error = 0;
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &alloc),
        &stb_vorbis_close);
    if (!vorbis)
        throw std::runtime_error("audio clip '" + clipName + "': not an Ogg Vorbis stream");
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    if (channels < 1 || channels > 2 || rate <= 0) {
        throw std::runtime_error("audio clip '" + clipName + "': unsupported format");
    }
    const size_t maxFrames = static_cast<size_t>(kMaxOggSeconds) * static_cast<size_t>(rate);
    std::vector<short> pcm;
    short chunk[4096];
    for (;;) {
        const int frames = stb_vorbis_get_samples_short_interleaved(
            vorbis.get(), channels, chunk, static_cast<int>(std::size(chunk)));
        if (frames <= 0) break;
        pcm.insert(pcm.end(), chunk,
                   chunk + static_cast<size_t>(frames) * static_cast<size_t>(channels));
        if (pcm.size() / static_cast<size_t>(channels) > maxFrames)
            throw std::runtime_error("audio clip '" + clipName + "': too long");
    }
    if (pcm.empty())
        throw std::runtime_error("audio clip '" + clipName + "': not an Ogg Vorbis stream");
    auto clip = std::make_shared<AudioClip>();
    clip->name = clipName;
    clip->channels = channels;
    clip->sampleRate = rate;
    clip->samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) clip->samples[i] = pcm[i] / 32768.0f;
    clip->duration =
        static_cast<float>(pcm.size() / static_cast<size_t>(channels)) / static_cast<float>(rate);
    return clip;
}

}  // namespace sd
