#pragma once
// The builders of the menu scene's screens; MenuScene.cpp puts them together.
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "progress/Levels.h"
#include "scenes/MenuNavigator.h"
#include "scenes/PromoAdGate.h"

namespace sd {

struct MenuContext {
    Scene& scene;
    Entity& canvas;  // the menu's canvas; screens are its children, in drawing order
    MenuNavigator& navigator;
    PromoAdGate& adGate;
    LevelsRef levels;
    // Filled as the screens are built: what later builders wire to.
    Entity* modesScreen = nullptr;
    Entity* settingsScreen = nullptr;
    Button* profileButton = nullptr;
    Text* profileName = nullptr;
    Image* profileAvatar = nullptr;
};

// Each builds its screen (inactive unless said) under the menu canvas and returns it.
// Shown; with the wallet, the profile chip and the ad views. Needs the modes and settings
// screens built.
Entity& BuildMainScreen(MenuContext& menu);
Entity& BuildModesScreen(MenuContext& menu, Entity& levelsScreen);
Entity& BuildLevelsScreen(MenuContext& menu, Entity& carsScreen);
Entity& BuildCarsScreen(MenuContext& menu);
Entity& BuildSettingsScreen(MenuContext& menu);
// The popups over every screen: the rewards and the registration (with the daily rewards
// and registration components), added to the navigator's back-key list.
void BuildProfilePopups(MenuContext& menu);
// The exit popup the main menu's back key toggles.
Entity& BuildExitPopup(MenuContext& menu);

}  // namespace sd
