#pragma once
#include <functional>
#include <vector>

#include "platform/core/Engine.h"

#include "menus/MainMenu.h"

namespace sd {

// The order of the menu's screens and the back key. Screens replace each other over the main
// menu; popups lie on top. The back key closes the top-most open popup, else the top screen;
// only when nothing is open does the main menu's exit popup answer it (MainMenu is switched
// off meanwhile, so one press never does both).
class MenuNavigator : public Component {
    SD_COMPONENT(MenuNavigator)
public:
    // A popup the back key may close: `close` closes it and says whether it did (a panel the
    // player must answer may refuse).
    struct Popup {
        Ref<Entity> entity;
        std::function<bool()> close;
    };

    // ---- settings ----
    Ref<Entity> home;           // the main menu screen
    Ref<MainMenu> mainMenu;     // answers the back key only while nothing is open
    std::vector<Popup> popups;  // top-most first

    // ---- state ----
    std::vector<Ref<Entity>> stack;  // screens opened over home, the last on top

    // Hides the top screen (or home) and shows `screen` over it.
    void Open(Entity& screen);
    // Closes the top screen and shows the one below it (home at the bottom).
    void Back();
    // Back to the main menu, closing every screen.
    void Home();
    Entity* TopScreen() const;
    bool AnyPopupOpen() const;
    bool AnythingOpen() const { return !stack.empty() || AnyPopupOpen(); }

    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    void Prune();
};

}  // namespace sd
