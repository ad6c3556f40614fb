#pragma once
#include <array>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "menus/CarsSelection.h"

namespace sd {

// What car selection shows around the car: its name and place in the list, which arrows can
// be used, and the loading screen over the menu once the start button is pressed.
class CarsScreenView : public Component {
    SD_COMPONENT(CarsScreenView)
public:
    // ---- settings ----
    Ref<CarsSelection> selection;
    Ref<Text> nameText;
    Ref<Button> previousButton;
    Ref<Button> nextButton;
    int loadingScene = 1;                // shown over the menu while the level scene loads
    Ref<Text> carTitle;                  // the shown car's name over its bars
    std::array<Ref<Image>, 3> statBars;  // speed, grip, weight: their fill amounts

    // ---- state ----
    bool loadingShown = false;
    int statsShown = -1;  // the car whose bars are shown

    Ref<Button> startButton;

    // The start button was pressed while usable: the loading screen comes up once.
    void OnStartPressed();

    // Left and Right step through the cars while the screen is up.
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    // Keeps the keys' focus on the screen when the control it was on becomes unusable ("<" on
    // the first car, START on a locked one).
    void KeepFocus();
    Ref<Component> focused_;  // the selection last frame, while it was one of ours
};

}  // namespace sd
