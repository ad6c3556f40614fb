#include "scenes/UsableWhenRegistered.h"

#include "economy/RegistrationManager.h"
#include "platform/ui/Button.h"

namespace sd {

void UsableWhenRegistered::OnUpdate() {
    if (auto* button = GetComponent<Button>())
        button->interactable = RegistrationManager::IsUserRegistered();
}

}  // namespace sd
