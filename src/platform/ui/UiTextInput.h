#pragma once
#include <string>

namespace sd {

class InputField;

// Which text field has the keyboard, per engine. The window starts the platform's text input
// while a field has it and feeds typed text, Backspace and Enter here; tests call these
// directly.
class UiTextInput {
public:
    static InputField* Focused();
    // Gives a usable field the keyboard; the field that had it ends its edit first.
    static void Focus(InputField& field);
    // The player is done with the field (a tap elsewhere, Esc): raises its onEndEdit.
    static void EndEdit();
    // Takes the keyboard from a field without ending its edit (it is being disabled).
    static void Release(InputField& field);

    // Typing into the focused field; each returns whether a field took it.
    static bool Type(const std::string& utf8);
    static bool Backspace();
    // Enter: the edit ends, the field lets go of the keyboard and raises its onSubmit.
    static bool Submit();

private:
    static InputField* Live();
};

}  // namespace sd
