#include "platform/ui/FocusOnShow.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiTextInput.h"

namespace sd {

void FocusOnShow::OnEnable() { Restart(); }

void FocusOnShow::Restart() {
    pending_ = true;
    waited_ = 0;
    TryFocus();
}

void FocusOnShow::OnUpdate() {
    if (!pending_) {
        // A field is left alone once the player left it: typing is not forced on anyone. The
        // look for a reachable target is a walk over the screen, so it is made a few times a
        // second, not every frame (a popup may keep the target out of reach for long).
        if (UiNavigation::HasSelection() || dynamic_cast<InputField*>(target.Get())) return;
        watched_ += Engine::Current().UnscaledDeltaTime();
        if (watched_ < kWatchPeriod) return;
        watched_ = 0;
        TryFocus();
        return;
    }
    if (TryFocus()) return;
    waited_ += Engine::Current().UnscaledDeltaTime();
    if (waited_ >= patience) pending_ = false;
}

bool FocusOnShow::TryFocus() {
    Component* c = target.Get();
    if (!c) {
        pending_ = false;
        return false;
    }
    if (auto* field = dynamic_cast<InputField*>(c)) {
        // Typing goes there; the selection stays where it is, so the field's on-screen keys
        // (shown for a field reached by the arrows) do not pop up for a keyboard player.
        if (!field->IsUsable()) return false;
        UiTextInput::Focus(*field);
        pending_ = UiTextInput::Focused() != field;
        return !pending_;
    }
    const std::vector<Component*> reachable = UiNavigation::Selectables();
    if (std::find(reachable.begin(), reachable.end(), c) == reachable.end()) return false;
    UiNavigation::Select(c);
    pending_ = false;
    return true;
}

}  // namespace sd
