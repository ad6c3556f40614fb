// The car's own sounds as a player hears them: the engine note through the gears, the skid in a
// slide and one thump per hit; headless, all of it without a sound device and without a warning.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"

#include "content/CarAudio.h"
#include "content/CarDesign.h"
#include "content/CarTemplates.h"
#include "support/PhysicsFixture.h"

namespace sd::testing {
namespace {

class CarAudioTest : public PhysicsTest {
protected:
    CarAudioTest() {
        // The record of played sounds is shared by the whole process; clearing it lets PlayedCount
        // count from the start of this test.
        AudioSystem::ClearPlayed();
        CreateGround(2000);
        carTemplate = MakeCarTemplate(PlayerCarDesigns().front());
    }
    // Runs after each test body, so a warning at any point in a test fails that test.
    ~CarAudioTest() override { EXPECT_EQ(log.Count(LogLevel::Warning), 0); }

    static int PlayedCount(const std::string& clip) {
        const auto& played = AudioSystem::Played();
        return static_cast<int>(
            std::count_if(played.begin(), played.end(),
                          [&](const PlayedSound& s) { return s.clipName == clip; }));
    }
};

TEST_F(CarAudioTest, EveryCarCarriesItsEngineSkidAndImpactSounds) {
    for (const TemplateRef& t : MakeCarTemplates()) {
        SCOPED_TRACE(t->Root().name);
        ASSERT_NE(t->Root().GetComponent<CarAudio>(), nullptr);
        ASSERT_NE(t->Root().GetComponent<CarAudio>()->thumpClip, nullptr);
        for (const char* child : {CarAudio::kEngineSound, CarAudio::kSkidSound})
            ASSERT_NE(t->Root().FindChild(child)->GetComponent<AudioSource>()->clip, nullptr)
                << child;
        EXPECT_NE(t->Root().FindChild(CarAudio::kImpactSound), nullptr);
    }
}

TEST_F(CarAudioTest, EngineNoteClimbsThroughTheGearsAndFallsBackAtEachShift) {
    VehicleController& car = SpawnCar();
    auto& audio = *car.GetComponent<CarAudio>();
    EXPECT_EQ(PlayedCount("Audio/EngineLoop"), 1) << "the engine runs from the spawn";
    EXPECT_NEAR(audio.EnginePitch(), audio.idlePitch, 0.02f) << "idles at rest";

    car.input = VehicleInput{1, 0, 0, false};
    // peak is the highest pitch since the last gear change, highest that of the whole run.
    float peak = audio.EnginePitch(), highest = peak;
    int shifts = 0;
    // 2400 frames, 40 s at 60 frames a second.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        engine.StepFrame();
        const float p = audio.EnginePitch();
        // The margin keeps small wobbles from counting as shifts. Falling from 1.5 to 1.3 counts
        // once; peak then restarts at 1.3, so the next climb is measured from there.
        if (p < peak - 0.1f) {  // a drop after a climb: a gear change
            ++shifts;
            peak = p;
        }
        peak = std::max(peak, p);
        highest = std::max(highest, p);
    }
    EXPECT_GE(shifts, 3) << "a five-speed box shifts on the way to top speed";
    // The note must get through at least four fifths of the range between idle and redline,
    // without passing the redline by more than rounding.
    EXPECT_GT(highest, audio.idlePitch + 0.8f * (audio.redlinePitch - audio.idlePitch));
    EXPECT_LE(highest, audio.redlinePitch + 1e-3f);
    EXPECT_FLOAT_EQ(
        car.GetEntity().FindChild(CarAudio::kEngineSound)->GetComponent<AudioSource>()->pitch,
        audio.EnginePitch());
    EXPECT_EQ(audio.SkidLevel(), 0) << "no squeal at a straight full-throttle run";
}

TEST_F(CarAudioTest, ADisplayModelKeepsQuietUntilItDrivesAgain) {
    VehicleController& car = SpawnCar();
    AudioSource& engineSound =
        *car.GetEntity().FindChild(CarAudio::kEngineSound)->GetComponent<AudioSource>();
    engine.StepFrame();
    EXPECT_GT(engineSound.volume, 0) << "idles on the road";
    // Only the controller is switched off. The entity and its sounds stay active, so CarAudio
    // itself has to bring the volume to 0, and within one frame.
    car.SetEnabled(false);  // as the menu's turntable does with the car it shows
    engine.StepFrame();
    EXPECT_EQ(engineSound.volume, 0);
    car.SetEnabled(true);
    engine.StepFrame();
    EXPECT_GT(engineSound.volume, 0);
}

TEST_F(CarAudioTest, TyresSquealInASlideAndFallSilentWhenTheyGrip) {
    VehicleController& car = SpawnCar();
    auto& audio = *car.GetComponent<CarAudio>();
    AudioSource& skid =
        *car.GetEntity().FindChild(CarAudio::kSkidSound)->GetComponent<AudioSource>();
    // The skid loop runs from the start at volume 0; a slide raises its volume rather than
    // starting the clip.
    EXPECT_TRUE(skid.IsPlaying());
    EXPECT_EQ(skid.volume, 0) << "silent while the tyres grip";

    car.input = VehicleInput{1, 0, 0, false};
    // Ends at 90 km/h; the limit of 20 s keeps a car that never gets there from hanging the test.
    for (int frame = 0; frame < 60 * 20 && car.SpeedKmh() < 90; ++frame) engine.StepFrame();
    car.input = VehicleInput{0, 0, 1, true};  // full lock and the handbrake at speed
    // The squeal comes and goes during the slide, so its loudest moment is compared, not the last
    // frame.
    float loudest = 0;
    for (int frame = 0; frame < 60 * 2; ++frame) {
        engine.StepFrame();
        loudest = std::max(loudest, skid.volume);
    }
    EXPECT_GT(loudest, 0.5f * audio.skidVolume);

    car.input = VehicleInput{0, 1, 0, false};
    Step(6);
    EXPECT_LT(audio.SkidLevel(), 0.02f) << "quiet again at rest";
}

TEST_F(CarAudioTest, HitThumpsOnceLouderTheHarderItIs) {
    VehicleController& car = SpawnCar();
    auto& audio = *car.GetComponent<CarAudio>();
    // A real crash: into a wall at about 40 km/h.
    CreateBox("Wall", {0, 1, 30}, {10, 2, 1});
    car.input = VehicleInput{1, 0, 0, false};
    // Stops at the first thump, or after 10 s without one. Cutting the throttle above 40 km/h
    // holds the speed of impact to about 11 m/s.
    for (int frame = 0; frame < 60 * 10 && audio.Thumps() == 0; ++frame) {
        if (car.SpeedKmh() > 40) car.input.throttle = 0;
        engine.StepFrame();
    }
    // Asserted, because the checks below read the last sound played and take it to be this thump.
    ASSERT_EQ(audio.Thumps(), 1);
    EXPECT_EQ(PlayedCount("Audio/CollisionThump"), 1);
    EXPECT_GT(AudioSystem::Played().back().volume, 0.8f);

    // Closing speeds along the contact, some time after that hit.
    Step(1);
    struct Case {
        Vector3 relativeVelocity;  // m/s, the other party's less the car's
        bool thumps;
        const char* why;
    };
    // The order matters: no frame is stepped between rows, so the 9 m/s hit is silent only because
    // the 3 m/s hit before it has just thumped.
    const Case cases[] = {
        {{0, 0, -0.5f}, false, "a nudge at walking pace is silent"},
        {{8, 0, -0.5f}, false, "a scrape along a wall is no hit"},
        {{0, 0, -3}, true, "a real hit"},
        {{0, 0, -9}, false, "a second collider of the same hit a moment later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CollisionInfo hit;
        hit.relativeVelocity = c.relativeVelocity;
        // The contact's direction runs along z, so only that part of the velocity counts: the
        // scrape moves at 8 m/s sideways but closes at just 0.5 m/s.
        hit.contacts.push_back({{0, 1, 2}, {0, 0, -1}, 0});
        const int before = audio.Thumps();
        audio.OnCollision(hit);
        EXPECT_EQ(audio.Thumps() - before, c.thumps ? 1 : 0);
    }
    // The last row played nothing, so this is the thump of the 3 m/s hit. Its range lies wholly
    // below the 0.8 that the crash exceeded, which shows that harder hits are louder.
    const float softHit = AudioSystem::Played().back().volume;
    EXPECT_GT(softHit, 0.3f);
    EXPECT_LT(softHit, 0.6f);
}

}  // namespace
}  // namespace sd::testing
