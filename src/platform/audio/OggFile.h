#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace sd {

// Decodes Ogg Vorbis bytes (mono or stereo) into a clip. Throws std::runtime_error naming the
// clip for bytes that are not a whole Vorbis stream or decode to more than kMaxOggSeconds.
inline constexpr int kMaxOggSeconds = 600;
// Working memory of the decoder for one stream; a stream that needs more is refused.
inline constexpr size_t kOggDecoderBytes = 1u << 20;  // bytes
AudioClipRef DecodeOgg(std::span<const uint8_t> bytes, const std::string& clipName);

}  // namespace sd
