// The picture's quality preset: the richest that holds 60 fps on this machine, measured on the
// first start, kept in the store and logged; a player's own choice always wins.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"

#include "progress/PrefStore.h"
#include "scenes/QualityChoice.h"
#include "support/TempFolder.h"

namespace sd::testing {
namespace {

TEST(QualityChoice, TheRichestPresetThatHolds60Fps) {
    struct Case {
        QualityChoice::Times times;  // low, medium, high: ms of a level view
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {{4, 7, 11}, "high", "every preset holds"},
        {{5, 9, 15}, "medium", "high's view and the rest of the frame pass 16.7 ms"},
        {{9, 20, 31}, "low", "only low holds"},
        {{20, 30, 45}, "low", "none holds: the cheapest"},
        {{-1, -1, -1}, "low", "nothing measured"},
        {{4, -1, 12}, "high", "one preset not measured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_STREQ(QualityChoice::Choose(c.times).name, c.expected);
    }
}

// The first start's measurement, with a renderer standing in that takes `ms[preset]` for
// each drawing of the probe's view.
class QualityProbeTest : public ::testing::Test {
protected:
    QualityProbeTest() {
        Log::SetStderrEnabled(false);
        PreferenceStore::SetCurrent(PreferenceStore::Open(folder.File("prefs.sqlite")));
    }
    ~QualityProbeTest() override {
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }
    // Runs the probe to its end; false when it never ends.
    bool Measure(const QualityChoice::Times& ms, bool askedByPlayer = false) {
        Engine::CurrentScope scope(engine);
        if (askedByPlayer) {
            scene.CreateEntity("QualityProbe").AddComponent<QualityProbe>().byPlayerRequest = true;
        } else {
            StartFirstQualityProbe(scene);
        }
        for (int frame = 0; frame < 400; ++frame) {
            engine.StepFrame();
            Entity* probe = engine.FindEntity("QualityProbe");
            if (!probe) return true;
            for (Camera* c : engine.FindAll<Camera>()) {
                const std::string now = RenderQuality().name;
                for (int i = 0; i < kQualityPresetCount; ++i)
                    if (now == kQualityPresets[i].name) c->lastDrawMs = ms[static_cast<size_t>(i)];
            }
        }
        return false;
    }

    TempFolder folder;
    Engine engine;
    Scene& scene = engine.CreateScene("menu");
};

TEST_F(QualityProbeTest, ASlowMachineGetsTheLowerPresetStoredAndLogged) {
    LogCapture log;
    ASSERT_TRUE(Measure({6, 12, 30}));  // high's view takes 30 ms here
    EXPECT_EQ(PrefStore::GetString(QualityChoice::kQualityKey, ""), "medium");
    EXPECT_FALSE(QualityChoice::ChosenByPlayer());
    EXPECT_EQ(PrefStore::GetString(QualityChoice::kTimesKey, ""), "low=6.0 medium=12.0 high=30.0");
    EXPECT_TRUE(log.Contains("chose medium"));
    Engine::CurrentScope scope(engine);
    EXPECT_STREQ(RenderQuality().name, "medium") << "and drawn with from now on";

    // Stored: later starts do not measure again.
    StartFirstQualityProbe(scene);
    EXPECT_EQ(engine.FindEntity("QualityProbe"), nullptr);
}

TEST_F(QualityProbeTest, APlayersOwnChoiceWinsUntilTheyAskTheGameToChoose) {
    {
        Engine::CurrentScope scope(engine);
        QualityChoice::ChooseByPlayer(kQualityPresets[2]);
        QualityChoice::ChooseByMeasurement({6, 12, 30});
        EXPECT_STREQ(QualityChoice::Stored().name, "high") << "a measurement leaves it";
        EXPECT_STREQ(RenderQuality().name, "high");
        StartFirstQualityProbe(scene);
        EXPECT_EQ(engine.FindEntity("QualityProbe"), nullptr) << "no first-start probe";
    }
    // CHOOSE FOR ME: measured and picked again, no longer the player's.
    ASSERT_TRUE(Measure({6, 12, 30}, true));
    EXPECT_STREQ(QualityChoice::Stored().name, "medium");
    EXPECT_FALSE(QualityChoice::ChosenByPlayer());
}

// Headless nothing draws the probe's view: it gives up, stores nothing, changes nothing.
// The frame time a preset gave in play is kept per preset, beside the others'; a stored text
// that is not a time reads as not played.
TEST_F(QualityProbeTest, APresetsFrameTimeInPlayIsKeptBesideTheOthers) {
    QualityChoice::StorePlayedTime(kQualityPresets[2], 21.4);
    QualityChoice::StorePlayedTime(kQualityPresets[1], 17.6);
    QualityChoice::StorePlayedTime(kQualityPresets[2], 19.0);  // played again: the latest
    EXPECT_EQ(PrefStore::GetString(QualityChoice::kPlayedKey, ""), "medium=17.6 high=19.0");
    EXPECT_EQ(QualityChoice::PlayedTimes(), (QualityChoice::Times{-1, 17.6, 19.0}));
    PrefStore::SetString(QualityChoice::kPlayedKey, "low=nan medium=-3 high=fast extra=2");
    EXPECT_EQ(QualityChoice::PlayedTimes(), (QualityChoice::Times{-1, -1, -1}));
}

TEST_F(QualityProbeTest, WithoutARendererNothingIsStored) {
    Engine::CurrentScope scope(engine);
    StartFirstQualityProbe(scene);
    engine.StepFrames(40);
    EXPECT_EQ(engine.FindEntity("QualityProbe"), nullptr);
    EXPECT_FALSE(QualityChoice::IsStored());
    EXPECT_STREQ(RenderQuality().name, "high");
}

}  // namespace
}  // namespace sd::testing
