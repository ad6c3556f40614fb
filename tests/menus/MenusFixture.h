#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include "progress/Levels.h"
#include "support/TempFolder.h"

namespace sd::testing {

// A fresh engine with a menu scene, a preference store in a temp SQLite file and a Levels
// data asset with its defaults, per test.
class MenusTest : public ::testing::Test {
protected:
    MenusTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
    }
    ~MenusTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }

    Entity& Make(const std::string& name, Entity* parent = nullptr) {
        return scene().CreateEntity(name, parent);
    }
    Button& MakeButton(const std::string& name, Entity* parent = nullptr) {
        return Make(name, parent).AddComponent<Button>();
    }
    Text& Label(const std::string& name, Entity* parent = nullptr) {
        return Make(name, parent).AddComponent<Text>();
    }
    Scene& scene() { return *engine.ActiveScene(); }

    TempFolder folder;
    Engine engine;
    LogCapture log;
    LevelsRef levels = std::make_shared<Levels>();
};

}  // namespace sd::testing
