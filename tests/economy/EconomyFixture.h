#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/LocalClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"

#include "support/TempFolder.h"

namespace sd::testing {

// A fresh engine with a scene, and a preference store in a temp SQLite file, per test.
class EconomyTest : public ::testing::Test {
protected:
    EconomyTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
    }
    ~EconomyTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }

    Entity& Make(const std::string& name, Entity* parent = nullptr) {
        return scene.CreateEntity(name, parent);
    }
    Text& Label(const std::string& name, Entity* parent = nullptr) {
        return Make(name, parent).AddComponent<Text>();
    }
    static std::shared_ptr<Sprite> NewSprite() { return std::make_shared<Sprite>(); }
    // Closes the store and opens the same file again: what a restart of the game sees.
    void ReopenStore() {
        PreferenceStore::SetCurrent(nullptr);
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
    }

    TempFolder folder;
    Engine engine;
    LogCapture log;
    Scene& scene = engine.CreateScene("Menu");
};

}  // namespace sd::testing
