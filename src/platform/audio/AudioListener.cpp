/*
 * Finds the listener by a fresh search at each call, so enabling or disabling takes effect
 * immediately.
 */
#include "platform/audio/AudioListener.h"

#include "platform/core/Engine.h"

namespace sd {

AudioListener* AudioListener::First() {
    if (!Engine::HasCurrent()) return nullptr;
    for (AudioListener* l : Engine::Current().FindAll<AudioListener>())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace sd
