// libFuzzer target: arbitrary bytes as a packaged sound. The first byte picks the reader
// (even: WAV, odd: Ogg Vorbis); a bad file must end in std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/audio/OggFile.h"
#include "platform/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> body(bytes + 1, size - 1);
    try {
        const sd::AudioClipRef clip =
            (bytes[0] & 1) ? sd::DecodeOgg(body, "fuzz") : sd::DecodeWav(body, "fuzz");
        if (!clip || clip->channels < 1 || clip->sampleRate <= 0) __builtin_trap();
        if (clip->samples.size() % static_cast<size_t>(clip->channels) != 0) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
