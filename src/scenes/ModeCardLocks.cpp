#include "scenes/ModeCardLocks.h"

namespace sd {

void ModeCardLocks::OnUpdate() {
    for (const Ref<Button>& card : cards) {
        if (!card) continue;
        Entity& e = card->GetEntity();
        Entity* lock = e.FindChild("Lock");
        if (!lock || lock->ActiveSelf() != card->interactable) continue;
        lock->SetActive(!card->interactable);
        // The lock says it all: the card's own texts would show through its shade.
        for (const char* part : {"Name", "Blurb", "Go"})
            if (Entity* p = e.FindChild(part)) p->SetActive(card->interactable);
    }
}

}  // namespace sd
