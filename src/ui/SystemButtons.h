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

// Opens this app's page so the player can rate it: the store's own link on the phone, the
// game's web page (an https address) on a desktop, where no store link opens.
class RateUsButton : public SystemButton {
    SD_COMPONENT(RateUsButton)
public:
    static constexpr const char* kWebPage = "https://steadydrive.game/";

    // ---- settings ----
    std::string webPage = kWebPage;  // opened on platforms other than the phone

    void RateUs();
    void OnEnable() override;
    static std::string StoreLink();
    std::string Link() const;  // the one RateUs opens here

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
