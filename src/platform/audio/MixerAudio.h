#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace sd {

// Sound through SDL2_mixer. Each voice plays on a mixer channel whose effect renders the clip
// resampled on the fly, so pitch can change smoothly while it plays (an engine sound).
class MixerAudio {
public:
    // Opens the sound device (SDL's audio, honouring SDL_AUDIODRIVER). Null when there is
    // none; `whyNot` then says why, and the game runs silent.
    static std::shared_ptr<AudioBackend> Open(std::string* whyNot = nullptr);
};

}  // namespace sd
