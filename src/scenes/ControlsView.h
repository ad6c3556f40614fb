#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sd {

// The controls screen's state: which slot waits for a new key or pad control, the action a
// conflict left without one (marked until it is bound again), and the captions of the slots.
// Every change goes to the engine's input at once and into the preference store.
class ControlsView : public Component {
    SD_COMPONENT(ControlsView)
public:
    static constexpr int kPadSlot = kKeySlots;  // slots 0..kKeySlots-1 are keys, then the pad
    static constexpr int kSlots = kKeySlots + 1;
    static constexpr float kListenSeconds = 6;  // real seconds a slot waits, then gives up

    // ---- settings ----
    std::array<std::array<Ref<Button>, kSlots>, kBindableActionCount> slots;
    std::array<Ref<Text>, kBindableActionCount> actionLabels;
    Ref<Text> note;  // what the slot waits for, or what a conflict did

    // ---- state ----
    std::optional<InputAction> listening;
    int listeningSlot = 0;
    float listenedSeconds = 0;
    std::optional<InputAction> marked;  // lost its binding to another action
    std::string message;

    // A slot pressed: waits for the next key (slots 0, 1) or pad control (kPadSlot). Pressing
    // the waiting slot again stops waiting.
    void Listen(InputAction action, int slot);
    void StopListening();
    void RestoreDefaults();
    // Binds as a captured key or pad control would (also for tests and the autopilot).
    void BindKey(InputAction action, int slot, SDL_Scancode key);
    void BindPad(InputAction action, PadControl pad);

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Changed(InputAction action, std::optional<InputAction> lost, const std::string& what);
    void Show();
};

}  // namespace sd
