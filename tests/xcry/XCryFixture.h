#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/Resources.h"

#include "gameplay/GameManager.h"
#include "support/EngineFixture.h"
#include "xcry/XCryData.h"
#include "xcry/XCryManager.h"

namespace sd::testing {

// An engine with a scene, empty level tables put in place of the packaged data asset, a level
// text served from memory and the builder's statics cleared.
class XCryTest : public EngineTest {
protected:
    XCryTest() {
        Resources::Reset();
        AssetDatabase::Reset();
        data = std::make_shared<XCryData>();
        Resources::Put(XCryData::kResourceName, data);
        scene = &MakeScene();
        XCryManager::xcmb.clear();
        XCryManager::deserializedData.clear();
        XCryManager::lastObject = nullptr;
    }
    ~XCryTest() override {
        Resources::Reset();
        AssetDatabase::Reset();
    }

    void SetLevels(const std::string& text) { Resources::SetText(MainData::kResourceName, text); }
    // Builds `line` as level 0 through the builder's entry point.
    void Build(const std::string& line) {
        SetLevels(line);
        XCryManager::Generate(0);
    }
    // A live game manager whose anims hold two controllers (barrier kinds 1 and 2).
    GameManager& AddGameManager(int controllers = 2) {
        GameManager& gm = engine.CreateEntity("GameManager").AddComponent<GameManager>();
        for (int i = 0; i < controllers; ++i)
            gm.anims.push_back(AnimationController::Create("anim" + std::to_string(i)));
        return gm;
    }
    Entity& Find(const std::string& name) {
        Entity* e = engine.FindEntity(name);
        if (!e) throw std::runtime_error("no active entity " + name);
        return *e;
    }

    std::shared_ptr<XCryData> data;
    Scene* scene = nullptr;
    MaterialRef matA = Material::Create("A");
    MaterialRef matB = Material::Create("B");
    MeshRef cube = Mesh::CreateCube();
    PhysicsMaterialRef rubber = PhysicsMaterial::Create("Rubber", 0.9f, 0.4f);
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Runs f and returns the message of the XCryError it throws ("" when none).
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace sd::testing
