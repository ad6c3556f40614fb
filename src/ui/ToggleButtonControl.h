#pragma once
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include "progress/PrefKeysManager.h"

namespace sd {

class ToggleButtonsGroup;

// A two-state button: shows its state by colour and sprite, raises an event when switched on
// or off by a tap, and keeps its state in the preference store.
class ToggleButtonControl : public Component {
    SD_COMPONENT(ToggleButtonControl)
public:
    // ---- settings ----
    Color ActiveColor = Color::White();
    Color DeactiveColor = Color::White();
    std::shared_ptr<Sprite> ActiveSprite;
    std::shared_ptr<Sprite> DeactiveSprite;
    bool CurrentStatus = true;
    bool SaveStatus = false;  // read the stored state back at start
    std::string prefsKey{PrefKeysManager::MUSIC_TOGGLE_KEY};
    bool isGrouped = false;
    Event<> OnActive;
    Event<> OnDeactive;
    Ref<Button> button;  // the one on this entity unless set
    int myindex = 0;     // the group overwrites it when it starts
    Ref<ToggleButtonsGroup> buttonsGroup;

    // The image on this entity, looked up at each use.
    Image* image() const { return GetComponent<Image>(); }

    void ChangeStatus(bool isActive);
    void FireEvents(bool isActive);
    void OnStart() override;

private:
    void OnTap();
};

// Makes the toggle buttons below it exclusive and remembers which one is on.
class ToggleButtonsGroup : public Component {
    SD_COMPONENT(ToggleButtonsGroup)
public:
    int CurrentIndex = 0;
    std::vector<Ref<ToggleButtonControl>> toggleButtons;

    void OnStart() override;
    void UpdateGroup(ToggleButtonControl& toggleButton);
};

// Shows one of two entities according to the platform toggle on its own entity.
class SwitchPanels : public Component {
    SD_COMPONENT(SwitchPanels)
public:
    Ref<Entity> Menu;
    Ref<Entity> Panel;

    void OnCreate() override;
    void OnToggleClick(bool isActive);
};

}  // namespace sd
