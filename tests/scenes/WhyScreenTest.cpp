// The failure explained in the window: a run that fails at the limit shows its hits on the
// level's map and in a list, and the last five seconds before the failing hit replay from its
// log to the same hits.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/FramePace.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiLayout.h"

#include "gameplay/GameManager.h"
#include "gameplay/ModesData.h"
#include "gameplay/RunRecorder.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/ScreenNames.h"
#include "scenes/WhyScreen.h"
#include "support/SceneSteps.h"
#include "support/ScriptedRuns.h"

namespace sd {
namespace {

namespace N = ScreenNames;

class WhyScreenTest : public ::testing::Test {
protected:
    WhyScreenTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory());
        PrefStore::SetInt(PrefKeysManager::MODE_KEY, 2);
        engine.SetBuildList(GameBuildList());
    }
    ~WhyScreenTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }
    bool Shown(const char* name) const {
        Entity* e = engine.FindEntity(name);
        return e && e->ActiveInHierarchy();
    }
    void Tap(const char* name) {
        Entity* e = engine.FindEntity(name);
        Button* b = e ? e->GetComponent<Button>() : nullptr;
        ASSERT_TRUE(b && b->Click()) << "cannot tap " << name;
        engine.StepFrame();
    }
    void StepUntilFailed() {
        for (int i = 0; i < 60 * 60 && !Shown(N::FailedScreen); ++i) engine.StepFrame();
        ASSERT_TRUE(Shown(N::FailedScreen));
    }

    Engine engine;
    Engine::CurrentScope scope{engine};
};

TEST_F(WhyScreenTest, MapsEachHitAndReplaysTheLastFiveSecondsToTheSameHits) {
    RunRecorder::SetNextReplay(engine, std::make_shared<InputLog>(testing::WallToWallRun(
                                           2, 0, RunRecorder::HashOfLevel(0))));
    testing::ToLevel(engine, 0);
    StepUntilFailed();
    const std::vector<RunHit> hits = RunRecorder::FindLive()->hits;
    // As many hits as the mode's collision limit.
    const int limit = ModesData::LoadPackaged().ForMode(2).MaxCollisionCount;
    ASSERT_EQ(hits.size(), static_cast<size_t>(limit));

    Tap(N::WhyButton);
    engine.StepSeconds(0.5f);
    ASSERT_TRUE(Shown(N::WhyScreen));
    Entity& sheet = *engine.FindEntity(N::WhyScreen)->FindChild("Panel");
    auto cell = [&](int i, const char* column) {
        return sheet.FindChild("Hit" + std::to_string(i) + column)->GetComponent<Text>()->text;
    };
    for (int i = 1; i <= limit; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(i, ""), std::to_string(i));
        EXPECT_NE(cell(i, "speed").find(" km/h"), std::string::npos);
        EXPECT_EQ(cell(i, "what was hit"), "concrete barrier");
    }
    EXPECT_FALSE(sheet.FindChild("Hit" + std::to_string(limit + 1)));  // rows for the limit only
    // Each hit is marked on the picture, where the car was; the route is drawn under them.
    Entity& map = *sheet.FindChild("Map");
    Entity& marks = *map.FindChild("Hits");
    ASSERT_EQ(marks.GetTransform().ChildCount(), limit);
    for (int i = 0; i < limit; ++i) {
        const RectLayout& at =
            *marks.GetTransform().GetChild(i).GetEntity().GetComponent<RectLayout>();
        EXPECT_GT(at.position.x, 0);
        EXPECT_LT(at.position.x, 400);
        EXPECT_GT(at.position.y, 0);
        EXPECT_LT(at.position.y, 400);
    }
    EXPECT_GT(map.FindChild("Route")->GetTransform().ChildCount(), 20);

    Tap(N::WhyReplayButton);
    engine.StepFrames(2);
    RunRecorder* replay = RunRecorder::FindLive();
    ASSERT_TRUE(replay && replay->replaying);
    EXPECT_EQ(replay->watchFrom, hits.back().step - 300);
    // Watched with the replay's badge; its button plays it at 4x and back.
    engine.StepFrames(2);
    ASSERT_TRUE(Shown(N::ReplaySpeedButton));
    Tap(N::ReplaySpeedButton);
    EXPECT_EQ(engine.Service<FramePace>().speed, 4);
    StepUntilFailed();
    const std::vector<RunHit>& again = RunRecorder::FindLive()->hits;
    ASSERT_EQ(again.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(again[i].step, hits[i].step);
        EXPECT_EQ(again[i].position, hits[i].position);
    }
    engine.StepFrames(2);
    EXPECT_EQ(engine.Service<FramePace>().speed, 1);  // the end plays at the normal pace
}

// NEWBIE allows twelve hits, here all at one spot: each mark stays whole on the map, apart from
// the others and close round the spot (not strung out along a row across the map), and the
// list's last row stays above the buttons, wide and upright.
TEST_F(WhyScreenTest, ManyHitsInOnePlaceAllShowOnTheMapAndInTheList) {
    PrefStore::SetInt(PrefKeysManager::MODE_KEY, 0);
    testing::Fail(engine);
    Tap(N::WhyButton);
    engine.StepSeconds(0.5f);
    Entity& sheet = *engine.FindEntity(N::WhyScreen)->FindChild("Panel");
    const int limit = ModesData::LoadPackaged().ForMode(0).MaxCollisionCount;
    ASSERT_GE(limit, 12);
    const Transform& marks = sheet.FindChild("Map/Hits")->GetTransform();
    ASSERT_EQ(marks.ChildCount(), limit);
    std::vector<Vector2> seen;
    for (int i = 0; i < limit; ++i) {
        const RectLayout& at = *marks.GetChild(i).GetEntity().GetComponent<RectLayout>();
        SCOPED_TRACE(i);
        EXPECT_GE(at.position.x, 0);
        EXPECT_LE(at.position.x + at.size.x, 400);
        EXPECT_GE(at.position.y, 0);
        EXPECT_LE(at.position.y + at.size.y, 400);
        for (const Vector2& other : seen)
            EXPECT_FALSE(std::fabs(other.x - at.position.x) < at.size.x - 2 &&
                         std::fabs(other.y - at.position.y) < at.size.y - 2);
        // Twelve marks fit within two marks of the first one, which sits on the spot.
        if (!seen.empty()) {
            EXPECT_LE(std::fabs(at.position.x - seen.front().x), 2 * at.size.x + 1);
            EXPECT_LE(std::fabs(at.position.y - seen.front().y), 2 * at.size.y + 1);
        }
        seen.push_back(at.position);
    }
    for (const Vector2 screen : {Vector2{1280, 720}, Vector2{720, 1280}}) {
        SCOPED_TRACE(screen.x);
        const UiRect last =
            ScreenRectOf(*sheet.FindChild("Hit" + std::to_string(limit) + "what was hit"), screen);
        for (const char* button : {N::WhyBackButton, N::WhyReplayButton}) {
            const UiRect b = ScreenRectOf(*engine.FindEntity(button), screen);
            EXPECT_GE(last.y, b.y + b.height) << button;
        }
    }
}

}  // namespace
}  // namespace sd
