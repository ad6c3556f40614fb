#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggFile.h"

namespace sd {

// Reads a PCM WAV file (8/16-bit, mono or stereo) into a decoded clip. Throws std::runtime_error
// naming the file for anything else, a truncated file or one over 64 MiB.
AudioClipRef LoadWavFile(const std::string& path, const std::string& clipName);
AudioClipRef DecodeWav(std::span<const uint8_t> bytes, const std::string& clipName);

// A WAV or Ogg Vorbis file (by its extension), decoded.
AudioClipRef LoadAudioFile(const std::string& path, const std::string& clipName);

// A packaged audio clip by resource name ("Audio/ButtonTap" -> assets/Audio/ButtonTap.wav);
// an .ogg file is decoded as Ogg Vorbis.
AudioClipRef LoadPackagedClip(const std::string& resourceName);
// Starts decoding a packaged clip on a thread of its own; the next LoadPackagedClip of the
// name waits for it and returns it (or throws what it threw). For long music wanted soon.
void PrefetchPackagedClip(const std::string& resourceName);
// A clip the game can do without (effects, music): a missing or damaged file is one warning
// per run naming it, and silence (null) in its place. Loaded once per name and shared.
AudioClipRef LoadOptionalClip(const std::string& resourceName);

}  // namespace sd
