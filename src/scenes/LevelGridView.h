#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/FocusOnShow.h"
#include "platform/ui/Text.h"

#include "menus/LevelsUiManager.h"
#include "scenes/PromoAdGate.h"

namespace sd {

// Lays out the level selection's generated buttons as a 10 x 5 grid, names them for taps
// ("LevelButton0", ...), marks the chosen level, shows thumbnails, and turns the ad badge of
// the ad-lock level into the promotion that unlocks it. Sits beside the LevelsUiManager whose
// buttons it arranges (after it, so the buttons exist when this is enabled).
class LevelGridView : public Component {
    SD_COMPONENT(LevelGridView)
public:
    // ---- settings ----
    Ref<LevelsUiManager> manager;
    Ref<PromoAdGate> adGate;  // shows the promotion of the ad-lock level
    Ref<Text> heading;        // "NEWBIE LEVELS", in the mode's accent
    Ref<Text> hintText;       // what a tap on a locked level means
    Ref<FocusOnShow> focus;   // given the stored level's tile each time the grid is built
    int columns = 10;
    float cell = 80;  // reference pixels, square buttons
    float gap = 16;   // reference pixels between buttons
    // The same on a portrait screen: 5 x 10.
    int tallColumns = 5;
    float tallCell = 84;
    float tallGap = 12;

    // ---- state ----
    int mode = 0;       // the mode shown
    int selected = -1;  // the chosen level, -1 for none

    // Builds the buttons of `mode` (again) and lays them out.
    void Generate(int mode);
    // Marks level `index` as chosen and says what it means.
    void OnLevelClicked(int index, bool locked);

    // What opens a locked level, for the hint line.
    std::string LockHint(int index) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void WireAdButton(int index);
    int TileUnderFocus() const;
    int hintShows_ = -1;  // the level the hint line speaks of
    SubscriptionId subscription_;
};

}  // namespace sd
