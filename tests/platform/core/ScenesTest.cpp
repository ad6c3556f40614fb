/*
 * Loads scenes by index and by name from a three-entry build list, then checks which entities
 * survive, which scene is active and when a load takes effect. Every entry is a function that
 * fills a Scene with a marker entity, so finding a marker tells that its scene is loaded. Two of
 * the entries also add a Single, whose static reference carries over from one load to the next.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

// Keeps the first instance alive across loads; a later duplicate destroys its own entity.
class Single : public Component {
    SD_COMPONENT(Single)
public:
    static inline Ref<Single> live;
    void OnCreate() override {
        if (live) {
            // live stays on the first instance, and the duplicate leaves without having called
            // KeepAlive.
            Engine::Current().Destroy(GetEntity());
            return;
        }
        live = this;
        Engine::Current().KeepAlive(GetEntity());
    }
};

class ScenesTest : public EngineTest {
protected:
    ScenesTest() {
        // The static is shared by all tests of the process, so each test starts with no instance
        // recorded.
        Single::live = nullptr;
        auto withSingle = [](const char* marker) {
            return [marker](Scene& s) {
                s.CreateEntity(marker);
                s.CreateEntity("single").AddComponent<Single>();
            };
        };
        // The order gives the indices used below: Menu 0, Other 1, Level 2.
        engine.SetBuildList({{"Menu", withSingle("menu-marker")},
                             {"Other", [](Scene& s) { s.CreateEntity("other-marker"); }},
                             {"Level", withSingle("level-marker")}});
    }
};

TEST_F(ScenesTest, SingleLoadKeepsOnlyKeptAliveEntitiesAndTheDuplicateGoes) {
    engine.LoadSceneNow(0);
    Single* first = Single::live.Get();
    ASSERT_NE(first, nullptr);
    engine.LoadScene("Level");
    EXPECT_EQ(engine.ActiveSceneIndex(), 0);  // at the end of the frame
    engine.StepFrame();
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
    EXPECT_EQ(engine.ActiveSceneName(), "Level");
    EXPECT_EQ(engine.FindEntity("menu-marker"), nullptr);
    EXPECT_NE(engine.FindEntity("level-marker"), nullptr);
    engine.StepFrame();
    // Level brought a second Single with it; a frame later only the one from Menu may be left.
    EXPECT_EQ(engine.FindAll<Single>(), (std::vector<Single*>{first}));
}

TEST_F(ScenesTest, AdditiveLoadAddsAScene) {
    engine.LoadSceneNow(1);
    engine.LoadSceneNow(0, LoadMode::Additive);
    EXPECT_EQ(engine.ActiveSceneIndex(), 1);
    EXPECT_NE(engine.FindEntity("other-marker"), nullptr);
    EXPECT_NE(engine.FindEntity("menu-marker"), nullptr);
}

TEST_F(ScenesTest, BackgroundLoadHoldsActivationAtNinetyPercent) {
    engine.LoadSceneNow(1);
    auto op = engine.LoadSceneInBackground(2);
    op->SetAllowActivation(false);
    EXPECT_LT(op->Progress(), 0.9f);
    engine.StepFrames(5);
    // 0.9 means loaded but held back: however many frames pass, the load is not done and scene 1
    // stays active.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(engine.ActiveSceneIndex(), 1);
    op->SetAllowActivation(true);
    engine.StepFrame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
}

TEST_F(ScenesTest, UnknownScenesAreErrors) {
    // With three entries the valid indices are 0 to 2.
    EXPECT_THROW(engine.LoadScene(7), std::out_of_range);
    EXPECT_THROW(engine.LoadScene("Nowhere"), std::out_of_range);
    EXPECT_THROW(engine.LoadSceneInBackground(-1), std::out_of_range);
}

}  // namespace
}  // namespace sd::testing
