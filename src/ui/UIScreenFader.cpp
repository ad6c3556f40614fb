#include "ui/UIScreenFader.h"

#include <stdexcept>

namespace sd {

Entity* UIScreenFader::PanelEntity() const {
    // The panel is the first child; a fader without one is a scene mistake that the engine reports.
    return &GetTransform().GetChild(0).GetEntity();
}

void UIScreenFader::ReInitlize() {
    // A fader added at run time may get its panel after it is enabled; the first step looks again.
    if (GetTransform().ChildCount() == 0) return;
    Entity* panel = PanelEntity();
    CanvasGroup* group = panel->GetComponent<CanvasGroup>();
    if (!group) group = &panel->AddComponent<CanvasGroup>();
    screen = group;
}

void UIScreenFader::FadeIn() {
    if (alpha < 100) {
        StartFadeInEvent.Invoke();
        fadeIn = true;
        fadOut = false;
    }
}

void UIScreenFader::FadeOut() {
    if (alpha > 0) {
        StartFadeOutEvent.Invoke();
        fadeIn = false;
        fadOut = true;
    }
}

void UIScreenFader::Show() { PanelEntity()->SetActive(true); }

void UIScreenFader::Hide() { PanelEntity()->SetActive(false); }

void UIScreenFader::OnStart() {
    if (FadeInOnStart && alpha < 100) FadeIn();
    OnStartEvent.Invoke();
}

void UIScreenFader::OnUpdate() {
    if (!screen && (fadeIn || fadOut)) ReInitlize();
    if (fadeIn && alpha < 100) FadeInStep();
    if (fadOut && alpha > 0) FadeOutStep();
}

void UIScreenFader::FadeInStep() {
    if (alpha >= 90) {
        alpha = 100;
        fadeIn = false;
        fadeInEvent.Invoke();
    } else {
        alpha += (100 - alpha) * Clamp01(Speed * Time::DeltaTime());
    }
    if (disableAndEnableAfterFade) PanelEntity()->SetActive(true);
    if (screen) screen->alpha = alpha / 100;
}

void UIScreenFader::FadeOutStep() {
    if (alpha <= 10) {
        alpha = 0;
        fadOut = false;
        fadeOutEvent.Invoke();
        if (disableAndEnableAfterFade) PanelEntity()->SetActive(false);
    } else {
        alpha -= alpha * Clamp01(Speed * Time::DeltaTime());
    }
    if (screen) screen->alpha = alpha / 100;
}

}  // namespace sd
