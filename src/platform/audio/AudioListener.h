#pragma once
#include "platform/core/Component.h"

namespace sd {

// Where sound is heard from: one-shot sounds of the game play at the listener's position.
class AudioListener : public Component {
    SD_COMPONENT(AudioListener)
public:
    // The first live listener (active entity, enabled), or null.
    static AudioListener* First();
};

}  // namespace sd
