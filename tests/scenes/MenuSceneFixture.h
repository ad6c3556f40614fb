#pragma once
#include <string>

#include <gtest/gtest.h>

#include "platform/app/Input.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuScene.h"
#include "support/TempFolder.h"

namespace sd::testing {

// The menu and loading scenes of the game with a stand-in level scene, a preference store in
// a temp SQLite file and a fixed frame time; buttons are tapped by entity name, as the
// autopilot does.
class MenuSceneTest : public ::testing::Test {
protected:
    MenuSceneTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
        engine.SetBuildList({
            {"Menu", [](Scene& s) { BuildMenuScene(s); }},
            {"Loading", [](Scene& s) { BuildLoadingScene(s); }},
            {"Game", [](Scene& s) { s.CreateEntity("StandInLevel"); }},
        });
    }
    ~MenuSceneTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }

    // A player who has registered and claimed the starting reward on an earlier run.
    static void MakeReturningPlayer() {
        PrefStore::SetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "Ada");
        PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, 1);
    }

    void OpenMenu() {
        engine.LoadSceneNow(0);
        engine.StepFrames(2);
    }
    Entity* Find(const std::string& name) const { return engine.FindEntity(name); }
    bool Shown(const std::string& name) const {
        Entity* e = Find(name);
        return e && e->ActiveInHierarchy();
    }
    // Taps the active entity's button and steps a frame; false when it is missing or unusable.
    bool Tap(const std::string& name) {
        Entity* e = Find(name);
        if (!e) {
            ADD_FAILURE() << "no active entity '" << name << "'";
            return false;
        }
        Button* b = e->GetComponent<Button>();
        if (!b) {
            ADD_FAILURE() << "'" << name << "' has no button";
            return false;
        }
        const bool clicked = b->Click();
        engine.StepFrame();
        return clicked;
    }
    bool Usable(const std::string& name) const {
        Entity* e = Find(name);
        Button* b = e ? e->GetComponent<Button>() : nullptr;
        return b && b->IsUsable();
    }
    std::string TextOf(const std::string& name) const {
        Entity* e = Find(name);
        Text* t = e ? e->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    void Seconds(float s) { engine.StepSeconds(s); }
    // One back-key press; the key is seen for the whole of the next frame.
    void PressBack() {
        Input::PressBackKey();
        engine.StepFrames(2);
    }

    TempFolder folder;
    Engine engine;
    LogCapture log;
};

}  // namespace sd::testing
