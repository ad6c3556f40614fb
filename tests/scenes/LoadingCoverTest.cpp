// The loading screen over the level's first frames, where a renderer draws: it hides the
// cameras while the renderer uploads what the level shows, and goes one frame after that.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/ViewCover.h"

#include "gameplay/PlayerSpawn.h"
#include "playthrough/MenuRoad.h"
#include "scenes/BuildList.h"
#include "scenes/LoadingScreen.h"
#include "support/TempFolder.h"

namespace sd {
namespace {

class LoadingCoverTest : public ::testing::Test {
protected:
    LoadingCoverTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
        engine.SetBuildList(GameBuildList());
    }
    ~LoadingCoverTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }
    // The level scene with its car on the road, as a window's renderer would see it.
    LoadingScreen* LevelWithCarOnTheRoad() {
        CurrentViewCover().rendererPresent = true;
        engine.LoadSceneNow(kLevelScene);
        EXPECT_TRUE(StepUntilLevelPlays(engine, HeadlessFrames(engine), 10));
        return engine.FindFirst<LoadingScreen>();
    }
    bool Covered() const { return CurrentViewCover().coveredFrame == engine.FrameCount(); }

    testing::TempFolder folder;
    Engine engine;
};

TEST_F(LoadingCoverTest, TheLevelIsCoveredUntilWhatItShowsIsUploaded) {
    LoadingScreen* cover = LevelWithCarOnTheRoad();
    ASSERT_TRUE(cover);
    const int built = engine.FindFirst<PlayerSpawn>()->builtEntities;
    EXPECT_GT(built, 0);
    engine.StepFrame();
    EXPECT_TRUE(Covered());  // no report from the renderer yet: nothing is known uploaded

    // The renderer's look at this frame: 4 of the level's 10 meshes and textures to go.
    ViewCover& view = CurrentViewCover();
    view.checkedFrame = engine.FrameCount();
    view.assetsTotal = 10;
    view.assetsPending = 4;
    engine.StepFrame();
    EXPECT_TRUE(Covered());
    EXPECT_FLOAT_EQ(cover->shown, static_cast<float>(built + 6) / static_cast<float>(built + 10));

    view.checkedFrame = engine.FrameCount();
    view.assetsPending = 0;
    engine.StepFrame();
    EXPECT_TRUE(Covered());  // the cameras warm up, drawing into a few pixels
    EXPECT_TRUE(view.warmUp);
    EXPECT_FLOAT_EQ(cover->shown, 1);
    engine.StepFrame();  // the level on screen
    EXPECT_FALSE(Covered());
    EXPECT_FALSE(engine.FindFirst<LoadingScreen>());
}

TEST_F(LoadingCoverTest, ACoverGoesAfterItsFramesWhateverIsLeftAndIsNotMadeHeadless) {
    LoadingScreen* cover = LevelWithCarOnTheRoad();
    ASSERT_TRUE(cover);
    cover->maxLevelFrames = cover->framesSeen + 3;  // a renderer that never reports
    engine.StepFrames(6);                           // and then the warm-up's frame
    EXPECT_FALSE(engine.FindFirst<LoadingScreen>());

    CurrentViewCover().rendererPresent = false;
    engine.LoadSceneNow(kLevelScene);
    EXPECT_FALSE(engine.FindFirst<LoadingScreen>());
}

TEST(LoadingScreenTest, TheLevelsShareDoneCountsEntitiesAndUploads) {
    struct Case {
        int built, total, pending;
        float fraction;
    };
    const Case cases[] = {
        {0, 10, 10, 0},      // nothing built yet
        {90, 10, 10, 0.9f},  // built, nothing uploaded
        {90, 10, 0, 1},      // all done
        {90, 0, 0, 1},       // nothing to upload
        {90, 10, 12, 0.9f},  // a report older than the scene's assets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.built << " " << c.total << " " << c.pending);
        EXPECT_FLOAT_EQ(LoadingScreen::LevelFraction(c.built, c.total, c.pending), c.fraction);
    }
}

}  // namespace
}  // namespace sd
