#include "scenes/ModeCardLocks.h"

namespace sd {

void ModeCardLocks::OnUpdate() {
    for (const Ref<Button>& card : cards) {
        if (!card) continue;
        if (Entity* lock = card->GetEntity().FindChild("Lock"))
            if (lock->ActiveSelf() == card->interactable) lock->SetActive(!card->interactable);
    }
}

}  // namespace sd
