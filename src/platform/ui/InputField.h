#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace sd {

// What a text field takes from the keyboard. Every kind keeps the field to one line: control
// characters (line breaks, tabs, escapes) are never typed in.
enum class InputContent {
    Standard,      // any printable text
    Alphanumeric,  // ASCII letters and digits
    Integer,       // digits, with a minus sign only in front
};

// A one-line text box the player types into.
class InputField : public Component {
    SD_COMPONENT(InputField)
public:
    // ---- settings ----
    bool interactable = true;
    int maxCharacters = 0;  // characters (UTF-8 code points); 0 means no limit
    InputContent contentType = InputContent::Standard;  // filters typed text, not SetText
    // Shown dimmed while the field is empty, so an empty box still says what goes in it.
    std::string placeholder;
    Event<std::string> onValueChanged;  // after each change of the text
    Event<std::string> onEndEdit;       // when the player finishes typing
    Event<std::string> onSubmit;        // then, when the player finished it with Enter
    Event<> onTapped;  // a pointer tapped the usable field (it then has the keyboard)

    const std::string& GetText() const { return text_; }
    // Sets the text (cut to maxCharacters) and raises onValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // The player finished typing: raises onEndEdit with the text.
    void EndEdit();
    // The player typed: like SetText, but only while the field is usable. Returns whether it was.
    bool Type(const std::string& text);
    // Typing at the end of the text (the caret's place): adds what the content type allows of
    // UTF-8 text, up to the limit, or takes off the last character. Return whether the field
    // was usable.
    bool Append(const std::string& typed);
    bool DeleteBackward();
    // The part of typed UTF-8 text the content type lets in after `before`; malformed bytes
    // are dropped.
    static std::string Allowed(InputContent content, const std::string& before,
                               const std::string& typed);
    bool IsUsable() const;

    // Has the keyboard: typing goes here (UiTextInput.h), and the caret shows after the last
    // character. A tap on a usable field takes it.
    bool IsFocused() const { return focused_; }
    void OnPointerEvent(const PointerEvent& event) override;
    void OnDisable() override;

private:
    std::string Limited(const std::string& text) const;
    friend class UiTextInput;
    std::string text_;
    bool focused_ = false;
};

}  // namespace sd
