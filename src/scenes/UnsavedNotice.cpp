/*
 * Each frame this asks the preference store for a notice and, when the text is new, writes it to
 * the labels and opens the panel unless it was dismissed.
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
    PreferenceStore& store = PreferenceStore::Current();
    const std::string& reason = store.UnsavedReason();
    // Not saving weighs more than how the store started, so it replaces that note.
    const std::string text = reason.empty() ? store.StartNotice() : Message(reason);
    // Empty text returns before anything is hidden, so a notice already up stays until dismissed.
    if (text.empty() || text == shown_) return;
    shown_ = text;
    if (Text* t = reasonText.Get()) t->text = text;
    if (Text* t = exitNote.Get(); t && !reason.empty())
        t->text = "Progress of this run is not saved.";
    // After a dismissal a new reason still updates the texts, but the panel stays closed.
    if (Entity* p = panel.Get(); p && !dismissed) p->SetActive(true);
}

}  // namespace sd
