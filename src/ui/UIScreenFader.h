#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/ui/CanvasGroup.h"

namespace sd {

// Fades the panel under it (its first child) in and out through a canvas group, with an eased
// approach, raising events when a fade starts and ends.
class UIScreenFader : public Component {
    SD_COMPONENT(UIScreenFader)
public:
    // ---- settings ----
    bool FadeInOnStart = false;
    bool disableAndEnableAfterFade =
        false;        // switch the panel on for a fade in, off after a fade out
    float Speed = 2;  // easing rate per second
    // ---- state ----
    float alpha = 0;  // opacity in percent, 0..100
    bool fadeIn = false;
    bool fadOut = false;
    Event<> OnStartEvent;
    Event<> fadeOutEvent;
    Event<> fadeInEvent;
    Event<> StartFadeOutEvent;
    Event<> StartFadeInEvent;
    Ref<CanvasGroup> screen;

    void FadeIn();
    void FadeOut();
    void Show();
    void Hide();
    void ReInitlize();

    void OnEnable() override { ReInitlize(); }
    void OnStart() override;
    void OnUpdate() override;

private:
    Entity* PanelEntity() const;
    void FadeInStep();
    void FadeOutStep();
};

}  // namespace sd
