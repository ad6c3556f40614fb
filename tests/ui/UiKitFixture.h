#pragma once
#include "platform/prefs/PreferenceStore.h"

#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace sd::testing {

// An engine with a scene and a real preference store in a temp file.
class UiKitTest : public EngineTest {
protected:
    UiKitTest() {
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
        scene = &MakeScene();
    }
    ~UiKitTest() override { PreferenceStore::SetCurrent(nullptr); }

    TempFolder folder;
    Scene* scene;
};

}  // namespace sd::testing
