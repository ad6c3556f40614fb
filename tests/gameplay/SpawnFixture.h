#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Template.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/resources/Resources.h"
#include "platform/vehicle/ChaseCamera.h"

#include "gameplay/PlayerSpawn.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"
#include "xcry/XCryData.h"
#include "xcry/XCryManager.h"

namespace sd::testing {

// A scene whose level text is served from memory, empty level tables, a real preference
// file, and a player spawn with two plain car templates ("CarA", "CarB") and a camera rig.
class SpawnTest : public EngineTest {
protected:
    SpawnTest() {
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
        Resources::Reset();
        Resources::Put(XCryData::kResourceName, std::make_shared<XCryData>());
        XCryManager::lastObject = nullptr;
        PlayerSpawn::SetLevelBuilder([](int level, std::vector<Ref<Entity>>* created) {
            XCryManager::Generate(level, created);
        });
        MakeScene();
        cameraRig->Root().AddComponent<ChaseCamera>();
    }
    ~SpawnTest() override {
        Resources::Reset();
        PreferenceStore::SetCurrent(nullptr);
    }

    // Removes everything from the scene, so that a table's next row starts empty.
    void ClearScene() {
        std::vector<Entity*> roots = engine.ActiveScene()->Roots();
        for (Entity* root : roots) engine.DestroyNow(*root);
    }

    // One entity block of a level line under the level's root "a0000000".
    static std::string Block(const std::string& id, const std::string& name, const std::string& pos,
                             const std::string& rot = "@0") {
        return std::string(XCryManager::kEntitySeparator) + "$go" + id + "^" + name +
               "^#U^0^1^0go$$tra0000000^" + pos + "^" + rot + "^@1tr$";
    }
    static std::string Level(const std::string& blocks) {
        return std::string(XCryManager::kEntitySeparator) +
               "$goa0000000^Level^#U^0^1^1go$$tr-1^@0^@0^@1tr$" + blocks;
    }

    // Serves `line` as level 0 and places a player spawn that starts with the next frame.
    PlayerSpawn& MakeSpawn(const std::string& line) {
        Resources::SetText(MainData::kResourceName, line);
        PlayerSpawn& spawn = engine.CreateEntity("PlayerSpawn").AddComponent<PlayerSpawn>();
        spawn.CameraObject = cameraRig;
        spawn.CarsTemplates = {carA, carB};
        return spawn;
    }
    // MakeSpawn, then the frame of its start (the car comes at that frame's end).
    PlayerSpawn& StartSpawn(const std::string& line) {
        PlayerSpawn& spawn = MakeSpawn(line);
        engine.StepFrame();
        return spawn;
    }

    TempFolder folder;
    TemplateRef carA = Template::Create("CarA");
    TemplateRef carB = Template::Create("CarB");
    TemplateRef cameraRig = Template::Create("CameraRig");
};

}  // namespace sd::testing
