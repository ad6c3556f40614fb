/*
 * Each function zero-fills an SDL_Event and then sets its type and the few fields a test cares
 * about. Pad events carry a pad number, 0 unless given, that ties axis, button and device events
 * together.
 */
#pragma once
#include <SDL.h>

// Synthetic SDL events, as the window would hand them over; no device or SDL_Init needed.
namespace sd::testing {

inline SDL_Event Key(SDL_Scancode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event PadAxis(SDL_GameControllerAxis axis, float value, int pad = 0) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    // Maps -1..1 to -32767..32767, cutting off the fraction: 0.5 becomes 16383. Values outside
    // that range do not fit a Sint16.
    e.caxis.value = static_cast<Sint16>(value * 32767);
    return e;
}

inline SDL_Event PadButton(SDL_GameControllerButton button, bool down, int pad = 0) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

inline SDL_Event PadDevice(bool added, int pad = 0) {
    SDL_Event e{};
    e.type = added ? SDL_CONTROLLERDEVICEADDED : SDL_CONTROLLERDEVICEREMOVED;
    // SDL means a device index here when a pad is added and an instance id when it is removed; the
    // tests use one number for both.
    e.cdevice.which = pad;
    return e;
}

}  // namespace sd::testing
