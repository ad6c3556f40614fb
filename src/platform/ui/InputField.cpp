#include "platform/ui/InputField.h"

#include "platform/core/Entity.h"
#include "platform/ui/UiReach.h"

namespace sd {

std::string InputField::Limited(const std::string& text) const {
    if (maxCharacters <= 0) return text;
    // Count code points, never cutting inside a UTF-8 sequence.
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;
        if (count == maxCharacters) return text.substr(0, i);
        ++count;
    }
    return text;
}

void InputField::SetText(const std::string& text) {
    std::string limited = Limited(text);
    if (limited == text_) return;
    text_ = std::move(limited);
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) { text_ = Limited(text); }

void InputField::EndEdit() { onEndEdit.Invoke(text_); }

bool InputField::IsUsable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(GetEntity());
}

bool InputField::Type(const std::string& text) {
    if (!IsUsable()) return false;
    SetText(text);
    return true;
}

}  // namespace sd
