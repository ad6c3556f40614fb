/*
 * Copies the registration state to the button and its canvas group on enabling and on each update,
 * so registering while the screen is open takes effect without reopening it.
 */
#include "scenes/UsableWhenRegistered.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

#include "economy/RegistrationManager.h"

namespace sd {

void UsableWhenRegistered::Apply() {
    const bool registered = RegistrationManager::IsUserRegistered();
    if (auto* button = GetComponent<Button>()) button->interactable = registered;
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) group = &GetEntity().AddComponent<CanvasGroup>();
    group->alpha = registered ? 1.0f : 0.0f;
}

}  // namespace sd
