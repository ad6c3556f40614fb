// What a counted hit feels like in the level scene: the chase camera shakes and the hit's pip
// flashes, both harder for a harder hit.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/ChaseCamera.h"

#include "scenes/LevelHud.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "support/SceneSteps.h"
#include "support/TempFolder.h"

namespace sd {
namespace {

namespace N = ScreenNames;

// Feeds two hits of different speed straight to the level's GameManager and measures, frame by
// frame, how far the camera moves and how long the pip flashes. The fixture brings the engine into
// the level first; both hits then run in one scene, so the second starts from the state the first
// left.
class HitFeelTest : public ::testing::Test {
protected:
    HitFeelTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
        engine.SetBuildList(GameBuildList());
        testing::ToLevel(engine, 0);
        // Waits out the damage delay before the first hit, since the test needs both hits to
        // count.
        engine.StepSeconds(GameManager::kDamageDelay);
    }
    ~HitFeelTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }

    // Declared before the engine, so it is built first and destroyed last; the preferences file
    // lives in it.
    testing::TempFolder folder;
    Engine engine;
};

TEST_F(HitFeelTest, ACountedHitShakesTheCameraAndFlashesItsPipByItsSpeed) {
    GameManager* manager = engine.FindFirst<GameManager>();
    LevelHud* hud = engine.FindFirst<LevelHud>();
    ChaseCamera* camera = engine.FindFirst<ChaseCamera>();
    ASSERT_TRUE(manager && hud && camera);
    struct Hit {
        float speed;  // m/s the obstacle closes on the car
        float shake;  // the most the view moved, metres
        float flash;  // seconds the pip flashed
    };
    Hit hits[] = {{2, 0, 0}, {14, 0, 0}};  // a bump at 7 km/h, a hit at 50 km/h
    for (int i = 0; i < 2; ++i) {
        Hit& hit = hits[i];
        SCOPED_TRACE(hit.speed);
        CollisionInfo collision;
        collision.relativeVelocity = {0, 0, -hit.speed};
        manager->OnPlayerCollision(collision);
        // Hit i must light pip i, so the second hit passes only if the first was counted.
        Image* pip = engine.FindEntity(N::HudPip(i))->GetComponent<Image>();
        bool red = false, light = false;
        for (int frame = 0; frame < 90; ++frame) {
            engine.StepFrame();
            // Sampled before the skip below, so a shake that outlasts the flash is still measured.
            hit.shake = std::max(hit.shake, camera->ShakeOffset().Magnitude());
            if (hud->FlashingPip() != i) continue;
            // Each flashing frame adds 1/60 s: 30 frames make 0.5 s, and the 90-frame loop caps it
            // at 1.5 s.
            hit.flash += 1.0f / 60;
            red = red || pip->color == Theme::Danger;
            light = light || pip->color.g > Theme::Danger.g + 0.2f;
        }
        EXPECT_TRUE(red && light) << "blinks red and light";
        EXPECT_EQ(hud->FlashingPip(), -1) << "over within a second and a half";
        EXPECT_EQ(pip->color, Theme::Primary) << "then shows the hit as before";
        // Exactly zero, so no leftover shake adds to the next hit's peak.
        EXPECT_EQ(camera->ShakeOffset(), Vector3::Zero()) << "the view back at rest";
    }
    EXPECT_GT(hits[0].shake, 0.02f) << "a bump still shakes a little";
    EXPECT_GT(hits[1].shake, 2 * hits[0].shake);
    EXPECT_LT(hits[1].shake, 0.5f) << "metres: a shake, not a jump";
    // 0.15 s is nine frames' worth of extra flashing.
    EXPECT_GT(hits[1].flash, hits[0].flash + 0.15f);
    std::printf(
        "[ figures  ] shake %.3f m and flash %.2f s at 2 m/s; %.3f m and %.2f s at 14 m/s\n",
        hits[0].shake, hits[0].flash, hits[1].shake, hits[1].flash);
}

}  // namespace
}  // namespace sd
