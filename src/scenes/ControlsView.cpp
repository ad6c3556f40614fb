/*
 * Rebinds controls as a small state machine in which at most one slot waits for input. Listen
 * starts a capture in GameInput; OnUpdate collects the result and binds it, waits on or gives up.
 * Both binding methods end in Changed, which saves the bindings and words the message. Show then
 * redraws the table from the live bindings every frame, so the other methods change only state,
 * never a caption or colour. The waiting slot is listening and listeningSlot together; the number
 * means nothing while listening is empty.
 */
#include "scenes/ControlsView.h"

#include "platform/core/Engine.h"
#include "platform/input/GameInput.h"
#include "platform/ui/Image.h"

#include "scenes/ControlPrefs.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

void Style(Button& button, Theme::ButtonStyle style, const std::string& caption) {
    Entity& e = button.GetEntity();
    if (auto* face = e.GetComponent<Image>()) Theme::SetButtonFace(*face, style);
    if (Entity* label = e.FindChild("Label"))
        if (auto* text = label->GetComponent<Text>()) {
            if (text->text != caption) text->text = caption;
            text->color = Theme::ButtonTextColor(style);
        }
}

}  // namespace

// Moving to another slot needs no stop first: the fields are overwritten, the clock starts again
// from zero and a new capture begins.
void ControlsView::Listen(InputAction action, int slot) {
    if (listening == action && listeningSlot == slot) {
        StopListening();
        return;
    }
    listening = action;
    listeningSlot = slot;
    listenedSeconds = 0;
    message = slot == kPadSlot ? "Press a button, pull a trigger or push a stick for " +
                                     ActionCaption(action) + " (B cancels)"
                               : "Press a key for " + ActionCaption(action) + " (Esc cancels)";
    GameInput::Get().StartCapture();
}

// The message is cleared only if a slot was waiting, since it then holds the prompt. Otherwise it
// may tell of a finished change and stays.
void ControlsView::StopListening() {
    if (listening) message.clear();
    listening.reset();
    GameInput::Get().StopCapture();
}

void ControlsView::RestoreDefaults() {
    // Ends a wait first, so that the next key is not bound over the defaults. It may clear the
    // message, so the new one is set after it.
    StopListening();
    GameInput::Get().bindings = ControlBindings::Defaults();
    ControlPrefs::SaveBindings(GameInput::Get().bindings);
    marked.reset();
    message = "Every control is back to its default.";
}

void ControlsView::Changed(InputAction action, std::optional<InputAction> lost,
                           const std::string& what) {
    ControlPrefs::SaveBindings(GameInput::Get().bindings);
    // Only one action is marked at a time. Binding the marked one clears the mark, and a later
    // conflict moves it to the newest loser.
    if (marked == action) marked.reset();
    if (lost) {
        marked = lost;
        message = what + " now means " + ActionCaption(action) + ": " + ActionCaption(*lost) +
                  " has lost it, choose another for it.";
    } else {
        message = ActionCaption(action) + ": " + what + ".";
    }
}

void ControlsView::BindKey(InputAction action, int slot, SDL_Scancode key) {
    const auto lost = GameInput::Get().bindings.BindKey(action, slot, key);
    Changed(action, lost, KeyCaption(key));
}

void ControlsView::BindPad(InputAction action, PadControl pad) {
    const auto lost = GameInput::Get().bindings.BindPad(action, pad);
    Changed(action, lost, PadCaption(pad));
}

void ControlsView::OnEnable() {
    marked.reset();
    message.clear();
    Show();
}

void ControlsView::OnDisable() { StopListening(); }

void ControlsView::OnUpdate() {
    GameInput& input = GameInput::Get();
    if (listening) {
        // Copied out because listening is reset before the binding is made.
        const InputAction action = *listening;
        listenedSeconds += Engine::Current().UnscaledDeltaTime();  // the level may be paused
        if (auto got = input.TakeCaptured()) {
            // Esc and B leave the slot as it was, unless it is the back action's own.
            const bool cancel =
                action != InputAction::Back &&
                (got->fromPad ? got->pad == PadControl::Button(SDL_CONTROLLER_BUTTON_B)
                              : got->key == SDL_SCANCODE_ESCAPE);
            const bool fits = got->fromPad == (listeningSlot == kPadSlot);
            if (cancel) {
                StopListening();
            } else if (!fits) {
                // listenedSeconds runs on, so presses on the wrong device do not stretch the six
                // seconds.
                input.StartCapture();  // a key for a pad slot, or the other way: wait on
            } else {
                listening.reset();
                if (got->fromPad) {
                    BindPad(action, got->pad);
                } else {
                    BindKey(action, listeningSlot, got->key);
                }
            }
        } else if (listenedSeconds >= kListenSeconds || !input.Capturing()) {
            // Time is up, or the capture ended without a result and no key can arrive any more.
            StopListening();
        }
    }
    Show();
}

void ControlsView::Show() {
    const ControlBindings& b = GameInput::Get().bindings;
    for (int a = 0; a < kBindableActionCount; ++a) {
        const auto action = static_cast<InputAction>(a);
        const ActionBinding& binding = b.Of(action);
        for (int s = 0; s < kSlots; ++s) {
            Button* button = slots[a][s].Get();
            if (!button) continue;
            const bool waiting = listening == action && listeningSlot == s;
            const std::string caption =
                s == kPadSlot ? PadCaption(binding.pad) : KeyCaption(binding.keys[s]);
            // The order matters: a waiting slot shows its prompt even when it is bound, and an
            // empty slot of the marked action reads NONE before the plain dash is considered.
            if (waiting) {
                Style(*button, Theme::ButtonStyle::Primary, "PRESS...");
            } else if (caption.empty() && marked == action) {
                Style(*button, Theme::ButtonStyle::Danger, "NONE");
            } else if (caption.empty()) {
                Style(*button, Theme::ButtonStyle::Secondary, "\u2014");  // a dash: free
            } else {
                Style(*button, Theme::ButtonStyle::Secondary, caption);
            }
        }
        if (Text* label = actionLabels[a].Get())
            label->color = marked == action ? Theme::Danger : Theme::TextOnPanel;
    }
    if (Text* n = note.Get()) n->text = message;
}

}  // namespace sd
