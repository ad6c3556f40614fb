// Paints: bought with coins in one store transaction, kept per car, and worn by the car in the
// level.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "economy/AssetsManagers.h"
#include "playthrough/MenuRoad.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/CarPaints.h"

namespace sd {
namespace {

class CarPaintsTest : public ::testing::Test {
protected:
    CarPaintsTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory());
    }
    ~CarPaintsTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }
};

TEST_F(CarPaintsTest, PaintsAreBoughtOnceWithTheCoinsTheyCost) {
    AssetsManagers::Set(Assets::Money, 700);
    struct Case {
        int car, paint;
        bool bought;
        int wallet;  // after
    } cases[] = {
        {0, 2, true, 400},   // 300 coins
        {0, 2, false, 400},  // owned already
        {0, 6, false, 400},  // 800: too dear
        {0, 0, false, 400},  // the car's own paint is free and always owned
        {1, 2, true, 100},   // per car
        {0, 9, false, 100},  // no such paint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.car) + "/" + std::to_string(c.paint));
        EXPECT_EQ(CarPaints::Buy(c.car, c.paint), c.bought);
        EXPECT_EQ(AssetsManagers::Get(Assets::Money), c.wallet);
    }
    EXPECT_EQ(CarPaints::Chosen(0), 2);  // bought is chosen
    EXPECT_TRUE(CarPaints::Choose(0, 0));
    EXPECT_FALSE(CarPaints::Choose(0, 6));
    EXPECT_EQ(CarPaints::Chosen(0), 0);
    PrefStore::SetInt("CAR_PAINT_0", 6);  // an edited store: a paint never bought
    EXPECT_EQ(CarPaints::Chosen(0), 0);
}

TEST_F(CarPaintsTest, TheLevelsCarWearsTheChosenPaint) {
    AssetsManagers::Set(Assets::Money, 1000);
    ASSERT_TRUE(CarPaints::Buy(0, 5));
    Engine engine;
    Engine::CurrentScope scope(engine);
    engine.SetBuildList(GameBuildList());
    engine.LoadSceneNow(kLevelScene);
    StepUntilLevelPlays(engine, HeadlessFrames(engine));
    engine.StepFrames(2);
    VehicleController* car = VehicleRegistry::ActivePlayerVehicle();
    ASSERT_TRUE(car);
    MeshRenderer* body = car->GetEntity().FindChild("Body")->GetComponent<MeshRenderer>();
    const Color want = CarPaints::ColourOf(0, 5);
    const Color got = body->Materials()[0]->color;
    EXPECT_FLOAT_EQ(got.r, want.r);
    EXPECT_FLOAT_EQ(got.g, want.g);
    EXPECT_FLOAT_EQ(got.b, want.b);
}

}  // namespace
}  // namespace sd
