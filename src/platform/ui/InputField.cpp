/*
 * Holds the text of a one-line field and guards how it changes. Typed text passes a usability
 * check and a content filter in Append, then goes through SetText, which cuts it to the limit and
 * notifies listeners if the result differs. Type shares the check and the cut but skips the
 * filter. A click hands the keyboard to the field through UiTextInput, and disabling a focused
 * field gives it back.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Entity.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UiReach.h"
#include "platform/ui/UiTextInput.h"

namespace sd {

std::string InputField::Limited(const std::string& text) const {
    if (maxCharacters <= 0) return text;
    // Count code points, never cutting inside a UTF-8 sequence.
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes (10xxxxxx) belong to a character already counted.
        if ((byte & 0xC0) == 0x80) continue;
        // Checked at the first byte past the limit, so the last kept character stays whole: with a
        // limit of 3, "aéb c" is cut at byte 4 to "aéb".
        if (count == maxCharacters) return text.substr(0, i);
        ++count;
    }
    return text;
}

void InputField::SetText(const std::string& text) {
    std::string limited = Limited(text);
    // Compared after cutting, so typing "d" onto a full "abc" with a limit of 3 raises no event.
    if (limited == text_) return;
    text_ = std::move(limited);
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& text) { text_ = Limited(text); }

void InputField::EndEdit() { onEndEdit.Invoke(text_); }

bool InputField::IsUsable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(GetEntity());
}

// Replaces the whole text and returns true even when that changes nothing.
bool InputField::Type(const std::string& text) {
    if (!IsUsable()) return false;
    SetText(text);
    return true;
}

namespace {

// Length of the UTF-8 sequence starting with `lead`, or 0 when it cannot start one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII characters, which UTF-8 forbids.
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    // Leads above 0xF4 would encode values past U+10FFFF.
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string InputField::Allowed(InputContent content, const std::string& before,
                                const std::string& typed) {
    std::string out;
    // Tracks whether anything stands in front of the next character, kept ones included: typing
    // "-1-2" into an empty Integer field gives "-12".
    bool empty = before.empty();
    for (size_t i = 0; i < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        size_t n = SequenceLength(lead);
        // The length test comes first so that a sequence cut off at the end is never read past.
        bool whole = n > 0 && i + n <= typed.size();
        for (size_t k = 1; whole && k < n; ++k)
            whole = (static_cast<unsigned char>(typed[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            // Advancing one byte, not n, saves a good character after a broken lead: 0xC3 followed
            // by "a" still yields "a".
            ++i;  // a stray byte: skip it and look for the next character
            continue;
        }
        bool keep = false;
        if (n == 1) {
            const char c = static_cast<char>(lead);
            const bool digit = c >= '0' && c <= '9';
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            switch (content) {
                case InputContent::Standard:
                    keep = lead >= 0x20 && lead != 0x7F;
                    break;
                case InputContent::Alphanumeric:
                    keep = digit || letter;
                    break;
                case InputContent::Integer:
                    keep = digit || (c == '-' && empty);
                    break;
            }
        } else {
            // Beyond ASCII only plain text counts; C1 controls (U+0080..U+009F) do not.
            const bool c1 =
                n == 2 && lead == 0xC2 && static_cast<unsigned char>(typed[i + 1]) < 0xA0;
            keep = content == InputContent::Standard && !c1;
        }
        if (keep) {
            out.append(typed, i, n);
            empty = false;
        }
        i += n;
    }
    return out;
}

// True means the field was usable, even if the filter or the limit let nothing in.
bool InputField::Append(const std::string& typed) {
    if (!IsUsable()) return false;
    const std::string allowed = Allowed(contentType, text_, typed);
    if (!allowed.empty()) SetText(text_ + allowed);
    return true;
}

// From the 3 bytes of "aé" the loop steps to 2 and the extra step to 1, leaving "a". On empty text
// end stays 0 and SetText sees no change.
bool InputField::DeleteBackward() {
    if (!IsUsable()) return false;
    size_t end = text_.size();
    // Back over continuation bytes to the start of the last character.
    while (end > 0 && (static_cast<unsigned char>(text_[end - 1]) & 0xC0) == 0x80) --end;
    if (end > 0) --end;
    SetText(text_.substr(0, end));
    return true;
}

void InputField::OnPointerEvent(const PointerEvent& event) {
    if (event.kind != PointerEvent::Kind::Click || !IsUsable()) return;
    // Focus moves before the event, so onTapped handlers run after the request for the keyboard.
    UiTextInput::Focus(*this);
    onTapped.Invoke();
}

void InputField::OnDisable() {
    // Quietly: a field going away mid-edit (a screen closing) is no finished entry.
    if (focused_) UiTextInput::Release(*this);
}

}  // namespace sd
