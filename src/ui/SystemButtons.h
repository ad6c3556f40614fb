#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace sd {

// Base of the buttons that turn a tap into a system action: wires the button on its own entity
// while enabled, and clears the button's run-time listeners when disabled.
class SystemButton : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void Act() = 0;
};

// Goes back to the previous scene (scene 0 stays at 0).
class BackButton : public SystemButton {
    SD_COMPONENT(BackButton)
public:
    void Back();

protected:
    void Act() override { Back(); }
};

// Quits the app.
class QuitButton : public SystemButton {
    SD_COMPONENT(QuitButton)
public:
    void Quit();

protected:
    void Act() override { Quit(); }
};

// Opens this app's page in the app store so the player can rate it.
class RateUsButton : public SystemButton {
    SD_COMPONENT(RateUsButton)
public:
    void RateUs();
    void OnEnable() override;
    static std::string StoreLink();

protected:
    void Act() override { RateUs(); }
};

// Shows a close button some seconds after its routine starts.
class CloseBtn : public Component {
    SD_COMPONENT(CloseBtn)
public:
    Routine ShowButton();
};

}  // namespace sd
