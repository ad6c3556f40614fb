/*
 * Polls the preference store on each update and, when a new non-empty reason appears, rewrites the
 * texts and opens the panel unless it was dismissed.
 */
#include "scenes/UnsavedNotice.h"

#include "platform/core/Entity.h"
#include "platform/prefs/PreferenceStore.h"

namespace sd {

std::string UnsavedNotice::Message(const std::string& reason) {
    return "Progress is not being saved: " + reason;
}

void UnsavedNotice::Dismiss() {
    dismissed = true;
    if (Entity* p = panel.Get()) p->SetActive(false);
}

void UnsavedNotice::OnUpdate() {
    const std::string& reason = PreferenceStore::Current().UnsavedReason();
    if (reason.empty() || reason == shown_) return;
    shown_ = reason;
    if (Text* t = reasonText.Get()) t->text = Message(reason);
    if (Text* t = exitNote.Get()) t->text = "Progress of this run is not saved.";
    // Dismissal only keeps the panel shut; the texts above are still refreshed.
    if (Entity* p = panel.Get(); p && !dismissed) p->SetActive(true);
}

}  // namespace sd
