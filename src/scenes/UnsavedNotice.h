#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace sd {

// Tells the player that progress is not being saved, with the preference store's reason
// (a read-only file, a full disk, a file locked by another program), or that the saved
// progress was damaged and the game started afresh. It is checked every frame because a
// write may fail later; once closed it stays closed in this scene.
class UnsavedNotice : public Component {
    SD_COMPONENT(UnsavedNotice)
public:
    // ---- settings ----
    Ref<Entity> panel;  // shown with the reason
    Ref<Text> reasonText;
    Ref<Text> exitNote;  // the exit popup's line about saving, corrected when nothing is saved

    // ---- state ----
    bool dismissed = false;

    static std::string Message(const std::string& reason);

    void Dismiss();
    void OnUpdate() override;

private:
    std::string shown_;
};

}  // namespace sd
