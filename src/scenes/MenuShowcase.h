#pragma once
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/ui/Text.h"

#include "progress/Levels.h"

namespace sd {

// The main menu's picture: the player's current car standing on a slowly turning spot of
// its own, seen by a camera that draws only while the main menu is up. The car is put there
// each time the menu shows (the car selection may have changed it) and taken away when the
// menu is left, so the car selection's display has the scene to itself.
class MenuShowcase : public Component {
    SD_COMPONENT(MenuShowcase)
public:
    // ---- settings ----
    LevelsRef levels;    // the car templates
    Ref<Entity> spot;    // where the car stands; it turns
    Ref<Text> nameText;  // the car's name under the picture
    float spinPerSecond = 18;

    Entity* ShownCar() const { return car_.Get(); }

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    Ref<Entity> car_;
    float angle_ = 120;  // degrees about the vertical: a three-quarter view in the first seconds
};

}  // namespace sd
