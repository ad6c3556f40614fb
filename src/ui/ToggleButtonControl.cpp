/*
 * Runs on/off buttons that store their state, and groups in which a tap on one switches the others
 * off. OnTap raises the event through FireEvents, then stores and draws the state through
 * ChangeStatus. For a grouped button, FireEvents also calls the group, which applies
 * ChangeStatus(false) to the rest.
 */
#include "ui/ToggleButtonControl.h"

#include "platform/ui/Toggle.h"

#include "progress/PrefStore.h"

namespace sd {

void ToggleButtonControl::OnStart() {
    if (isGrouped && !buttonsGroup) {
        // The search starts at this entity itself and stops at the nearest group.
        for (Transform* t = &GetTransform(); t; t = t->Parent()) {
            if (auto* g = t->GetEntity().GetComponent<ToggleButtonsGroup>()) {
                buttonsGroup = g;
                break;
            }
        }
    }
    if (!button) button = GetComponent<Button>();
    if (button) button->onClick.AddListener(this, &ToggleButtonControl::OnTap);
    if (SaveStatus && PrefStore::HasKey(prefsKey))
        CurrentStatus = PrefStore::GetBool(prefsKey, CurrentStatus);
    ChangeStatus(CurrentStatus);
}

void ToggleButtonControl::OnTap() {
    // A grouped button cannot be tapped off: a second tap keeps it on and raises OnActive again.
    if (isGrouped) {
        CurrentStatus = true;
        FireEvents(true);
        ChangeStatus(CurrentStatus);
    } else {
        bool s = !CurrentStatus;
        // Listeners run before the change, so they still read the old CurrentStatus.
        FireEvents(s);
        ChangeStatus(s);
    }
}

void ToggleButtonControl::ChangeStatus(bool isActive) {
    CurrentStatus = isActive;
    // Written on each call whatever SaveStatus says; that flag only controls the reading in
    // OnStart.
    PrefStore::SetBool(prefsKey, isActive);
    if (Image* img = image()) {
        const Color& c = isActive ? ActiveColor : DeactiveColor;
        if (!(img->color == c)) img->color = c;
        const auto& s = isActive ? ActiveSprite : DeactiveSprite;
        if (img->sprite != s) img->sprite = s;
    }
}

void ToggleButtonControl::FireEvents(bool isActive) {
    if (isActive) {
        OnActive.Invoke();
        if (isGrouped && buttonsGroup) buttonsGroup->UpdateGroup(*this);
    } else {
        OnDeactive.Invoke();
    }
}

void ToggleButtonsGroup::OnStart() {
    toggleButtons.clear();
    GetEntity().Walk(false, [&](Entity& e) {
        for (auto* t : e.GetComponents<ToggleButtonControl>()) toggleButtons.emplace_back(t);
        return true;
    });
    // UpdateGroup tells the buttons apart by these positions.
    for (size_t i = 0; i < toggleButtons.size(); ++i)
        toggleButtons[i]->myindex = static_cast<int>(i);
}

void ToggleButtonsGroup::UpdateGroup(ToggleButtonControl& toggleButton) {
    if (toggleButtons.empty()) return;
    CurrentIndex = toggleButton.myindex;
    // The others go off silently: ChangeStatus does not raise OnDeactive.
    for (auto& b : toggleButtons)
        if (b && b->myindex != toggleButton.myindex) b->ChangeStatus(false);
}

void SwitchPanels::OnCreate() {
    if (auto* toggle = GetComponent<Toggle>())
        toggle->onValueChanged.AddListener(this, &SwitchPanels::OnToggleClick);
}

void SwitchPanels::OnToggleClick(bool isActive) {
    if (Menu) Menu->SetActive(isActive);
    if (Panel) Panel->SetActive(!isActive);
}

}  // namespace sd
