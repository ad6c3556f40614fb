#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace sd {

// Decodes Ogg Vorbis bytes (mono or stereo) into a clip. Throws std::runtime_error naming the
// clip for bytes that are not a whole Vorbis stream or decode to more than kMaxOggSeconds.
// A long clip is decoded in `pieces` parts at once (0: one per kOggPieceSeconds, at most
// kOggPieces and the machine's cores); the samples are the same either way.
inline constexpr int kMaxOggSeconds = 600;
inline constexpr int kOggPieceSeconds = 3;
inline constexpr int kOggPieces = 4;
AudioClipRef DecodeOgg(std::span<const uint8_t> bytes, const std::string& clipName, int pieces = 0);

}  // namespace sd
