/*
 * Shows and hides a row of on-screen letter keys and turns their presses into edits of the name
 * field. OnUpdate compares the field's selection and typing state with the last frame's to decide
 * when the keys come up; they stay up until Hide, which enabling and disabling both call. The
 * shift state lives in capitals_, and whatever changes it calls Relabel, so the captions match
 * what a press types.
 */
#include "scenes/NameKeyboard.h"

#include <cctype>

#include "platform/input/GameInput.h"
#include "platform/ui/UiNavigation.h"

namespace sd {

void NameKeyboard::OnEnable() {
    // Read once, before Show or Hide writes the panel's height; a later reading could take the
    // grown height for the normal one.
    if (panel && normalHeight_ == 0) normalHeight_ = panel->size.y;
    Hide();
}

void NameKeyboard::OnDisable() { Hide(); }

void NameKeyboard::OnUpdate() {
    if (!field) return;
    const bool selected = UiNavigation::Selected() == field.Get();
    const bool typing = field->IsFocused();
    // Moved onto by the arrows or Tab; not the field a keyboard player just pressed Enter in
    // (its typing ends as it becomes the selection).
    const bool reached = selected && !selectedBefore_ && !(typingBefore_ && !typing) && !submitted_;
    // Updated only after `reached` is worked out, which needs last frame's values; submitted_
    // likewise counts for a single update.
    selectedBefore_ = selected;
    typingBefore_ = typing;
    submitted_ = false;
    if (!shown_ && (reached || GameInput::Get().ConnectedPads() > 0)) Show();
}

void NameKeyboard::Show() {
    shown_ = true;
    if (keys) keys->SetActive(true);
    if (panel && grownHeight > 0) panel->size.y = grownHeight;
    if (tallPanel && grownHeight > 0) tallPanel->size.y = grownHeight;
    // Whatever was typed already, the next letter starts a word only on an empty field.
    capitals_ = !field || field->GetText().empty();
    Relabel();
}

void NameKeyboard::Hide() {
    shown_ = false;
    selectedBefore_ = typingBefore_ = false;
    if (keys) keys->SetActive(false);
    if (panel && normalHeight_ > 0) panel->size.y = normalHeight_;
    if (tallPanel && normalHeight_ > 0) tallPanel->size.y = normalHeight_;
}

void NameKeyboard::PressLetter(int index) {
    if (!field || index < 0 || index >= static_cast<int>(letters.size())) return;
    const char upper = letters[static_cast<size_t>(index)];
    const char c =
        capitals_ ? upper : static_cast<char>(std::tolower(static_cast<unsigned char>(upper)));
    field->Append(std::string(1, c));
    // Capitals last for one letter: A, N, N pressed on an empty field types "Ann".
    if (capitals_) {
        capitals_ = false;
        Relabel();
    }
}

void NameKeyboard::PressDelete() {
    if (!field) return;
    field->DeleteBackward();
    if (field->GetText().empty() && !capitals_) {
        capitals_ = true;
        Relabel();
    }
}

void NameKeyboard::PressShift() {
    capitals_ = !capitals_;
    Relabel();
}

void NameKeyboard::Relabel() {
    for (size_t i = 0; i < letterLabels.size() && i < letters.size(); ++i) {
        if (!letterLabels[i]) continue;
        const char upper = letters[i];
        letterLabels[i]->text = std::string(
            1,
            capitals_ ? upper : static_cast<char>(std::tolower(static_cast<unsigned char>(upper))));
    }
}

}  // namespace sd
