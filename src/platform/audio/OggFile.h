#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace sd {

// Decodes Ogg Vorbis bytes (mono or stereo) into a clip. Throws std::runtime_error naming the
// clip for bytes that are not a whole Vorbis stream or decode to more than kMaxOggSeconds.
inline constexpr int kMaxOggSeconds = 600;
AudioClipRef DecodeOgg(std::span<const uint8_t> bytes, const std::string& clipName);

}  // namespace sd
