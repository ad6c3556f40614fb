/*
 * Checks scene switching by index and by name, and the one-instance rule for components that
 * outlive a load. The fixture registers three scenes, each marked by a named entity with a
 * LoadScene on it, so finding that entity tells which scene is active. After a load request the
 * tests step the engine before they look at the outcome.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "ui/LoadScene.h"
#include "ui/PersistentSingleton.h"

namespace sd::testing {
namespace {

class Music : public PersistentSingleton<Music> {
    SD_COMPONENT(Music)
};

class SceneLoaderTest : public EngineTest {
protected:
    SceneLoaderTest() {
        auto marker = [](const char* name) {
            // The lambda keeps the bare pointer beyond the constructor, which works because the
            // names are string literals.
            return [name](Scene& s) { s.CreateEntity(name).AddComponent<LoadScene>(); };
        };
        engine.SetBuildList(
            {{"Menu", marker("menu")}, {"Unused", marker("unused")}, {"Game", marker("game")}});
        engine.LoadSceneNow(0);
    }
    // Looked up on each call, since a switch destroys the previous scene's LoadScene and a kept
    // reference would dangle.
    LoadScene& Loader() { return *engine.FindFirst<LoadScene>(); }
};

TEST_F(SceneLoaderTest, AsyncLoadSwitchesNoEarlierThanTheSecondFrameAfterTheCall) {
    Loader().LoadLevelAsync(2);
    engine.StepFrame();
    EXPECT_EQ(engine.ActiveSceneIndex(), 0);
    engine.StepFrame();
    EXPECT_EQ(engine.ActiveSceneIndex(), 2);
    EXPECT_NE(engine.FindEntity("game"), nullptr);
    EXPECT_EQ(engine.FindEntity("menu"), nullptr);
}

TEST_F(SceneLoaderTest, LoadByNameAtOnceAndUnknownScenes) {
    Loader().LoadLevel("Game");
    engine.StepFrame();
    EXPECT_EQ(engine.ActiveSceneName(), "Game");
    EXPECT_THROW(Loader().LoadLevel(9), std::out_of_range);
    // A bad index throws from the call itself, but an unknown name given to the async form is
    // logged and leaves the current scene active.
    Loader().LoadLevelAsync("Nowhere");
    engine.StepFrames(3);
    EXPECT_TRUE(log.Contains("no scene named 'Nowhere'", LogLevel::Error));
    EXPECT_EQ(engine.ActiveSceneName(), "Game");
}

TEST_F(SceneLoaderTest, PersistentSingletonCreatesOneInstanceThatOutlivesLoads) {
    Music* m = Music::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetEntity().name, "Music");  // named after the kind
    EXPECT_EQ(Music::Instance(), m);
    engine.CreateEntity("second").AddComponent<Music>();  // a duplicate destroys its own entity
    engine.StepFrame();
    EXPECT_EQ(engine.FindEntity("second"), nullptr);
    engine.LoadScene(2);
    engine.StepFrame();
    EXPECT_EQ(engine.FindAll<Music>(), (std::vector<Music*>{m}));
}

}  // namespace
}  // namespace sd::testing
