#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"

namespace sd {

// Letter keys under a name field for a player without a keyboard to type on (a mouse or a
// finger alone, a game pad, or arrows and Enter only). Hidden until the field is tapped,
// reached by navigation or a pad is plugged in, then kept up until its panel closes, so moving
// onto a key does not hide it. A field left chosen by Enter after typing does not bring them.
// While it is up the panel it lies in is `grownHeight` high, to make room for it.
class NameKeyboard : public Component {
    SD_COMPONENT(NameKeyboard)
public:
    // ---- settings ----
    Ref<InputField> field;
    Ref<Entity> keys;               // the keys' row holder, shown and hidden as a whole
    Ref<RectLayout> panel;          // grown while the keys are up
    Ref<PortraitLayout> tallPanel;  // the same on a portrait screen, when it has one
    float grownHeight = 0;
    std::vector<Ref<Text>> letterLabels;  // in the order of `letters`, recased by shift
    std::string letters;                  // A-Z, the caption of each letter key

    bool IsShown() const { return shown_; }
    void Show();
    void Hide();
    // The key presses: the letter of key `index` in the current case, then back to small
    // letters (a name starts with a capital).
    void PressLetter(int index);
    void PressDelete();
    void PressShift();
    bool Capitals() const { return capitals_; }
    // Enter was pressed in the field: it is left chosen (and may take the keyboard again), but
    // by a keyboard player, who needs no keys.
    void FieldSubmitted() { submitted_ = true; }

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Relabel();
    bool shown_ = false;
    bool selectedBefore_ = false;  // the field was the selection last frame
    bool typingBefore_ = false;    // the field had the keyboard last frame
    bool submitted_ = false;       // Enter in the field since the last frame
    bool capitals_ = true;
    float normalHeight_ = 0;
};

}  // namespace sd
