/*
 * Keeps one slot per engine for the field that has the keyboard and passes typed text, Backspace
 * and Enter on to it. Live() empties the slot once its field is unusable, so the typing calls then
 * return false.
 */
#include "platform/ui/UiTextInput.h"

#include "platform/core/EngineLocal.h"
#include "platform/ui/InputField.h"

namespace sd {
namespace {

struct TextFocusState {
    Ref<InputField> focused;
};

Ref<InputField>& FocusRef() { return EngineLocal<TextFocusState>().focused; }

}  // namespace

// A field disabled, destroyed or made unusable since it took the keyboard no longer has it.
InputField* UiTextInput::Live() {
    InputField* field = FocusRef().Get();
    if (field && field->IsUsable()) return field;
    if (field) field->focused_ = false;
    FocusRef() = nullptr;
    return nullptr;
}

InputField* UiTextInput::Focused() { return Live(); }

void UiTextInput::Focus(InputField& field) {
    if (!field.IsUsable()) return;
    // Focusing the field that already has the keyboard leaves its edit running.
    if (Live() == &field) return;
    EndEdit();
    field.focused_ = true;
    FocusRef() = &field;
}

void UiTextInput::EndEdit() {
    InputField* field = Live();
    if (!field) return;
    // The slot is emptied before the field hears of it, so a handler that focuses another field
    // keeps that focus.
    field->focused_ = false;
    FocusRef() = nullptr;
    field->EndEdit();
}

void UiTextInput::Release(InputField& field) {
    field.focused_ = false;
    if (FocusRef().Get() == &field) FocusRef() = nullptr;
}

bool UiTextInput::Type(const std::string& utf8) {
    InputField* field = Live();
    return field && field->Append(utf8);
}

bool UiTextInput::Backspace() {
    InputField* field = Live();
    return field && field->DeleteBackward();
}

bool UiTextInput::Submit() {
    // Fetched before EndEdit(), which empties the slot.
    InputField* field = Live();
    if (!field) return false;
    EndEdit();
    field->onSubmit.Invoke(field->GetText());
    return true;
}

}  // namespace sd
