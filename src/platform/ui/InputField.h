#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace sd {

// A one-line text box the player types into.
class InputField : public Component {
    SD_COMPONENT(InputField)
public:
    // ---- settings ----
    bool interactable = true;
    int maxCharacters = 0;              // characters (UTF-8 code points); 0 means no limit
    Event<std::string> onValueChanged;  // after each change of the text
    Event<std::string> onEndEdit;       // when the player finishes typing

    const std::string& GetText() const { return text_; }
    // Sets the text (cut to maxCharacters) and raises onValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // The player finished typing: raises onEndEdit with the text.
    void EndEdit();
    // The player typed: like SetText, but only while the field is usable. Returns whether it was.
    bool Type(const std::string& text);
    bool IsUsable() const;

private:
    std::string Limited(const std::string& text) const;
    std::string text_;
};

}  // namespace sd
