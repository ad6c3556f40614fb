// The connectivity notice follows an injected reachability flag.
#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/ui/Canvas.h"

#include "ads/InternetConnectivity.h"
#include "support/EngineFixture.h"

namespace sd {
namespace {

// Scene 0 ("Menu") holds a monitor that polls every 2 s and scene 1 ("Level") one that polls every
// 0.5 s, so a test picks its monitor by the index it loads. The builders read workInEditor and
// startShown when they run, so a test sets both before LoadSceneNow.
class InternetConnectivityTest : public sd::testing::EngineTest {
protected:
    InternetConnectivityTest() {
        engine.SetBuildList({{"Menu", [this](Scene& s) { monitor = &Build(s, 2); }},
                             {"Level", [this](Scene& s) { duplicate = &Build(s, 0.5f); }}});
    }
    InternetConnectivity& Build(Scene& scene, float interval) {
        Entity& root = scene.CreateEntity("Connectivity");
        InternetConnectivity& m = root.AddComponent<InternetConnectivity>();
        Entity& notice = scene.CreateEntity("Notice", &root);
        m.InternetConnectivityCanvas = &notice.AddComponent<Canvas>();
        m.InternetConnectivityCanvas->SetEnabled(startShown);
        m.TimeToRepeat = interval;
        m.WorkInEditor = workInEditor;
        m.showLog = true;
        return m;
    }
    static void SetNetwork(NetworkReachability r) { AppServices::SetReachabilityOverride(r); }
    // Goes through monitor, which is null until scene 0 has been built.
    bool Shown() const { return monitor->InternetConnectivityCanvas->Enabled(); }

    InternetConnectivity* monitor = nullptr;
    InternetConnectivity* duplicate = nullptr;
    bool workInEditor = false;
    bool startShown = false;
};

TEST_F(InternetConnectivityTest, OnAndroidTheNoticeFollowsTheFlagWithinOneInterval) {
    AppServices::SetPlatform(RunningPlatform::Android);
    SetNetwork(NetworkReachability::NotReachable);
    engine.LoadSceneNow(0);
    engine.StepFrame();
    EXPECT_TRUE(Shown());  // first poll at once
    EXPECT_TRUE(log.Contains("Internet Connectivity Checking Started", LogLevel::Info));
    EXPECT_TRUE(log.Contains("No Internet Connectivity!", LogLevel::Error));

    SetNetwork(NetworkReachability::ViaCarrierData);
    // 1.9 s stops just short of the 2 s interval, so the old state must still show; the next 0.2 s
    // carries the time past the second poll.
    Step(1.9f);
    EXPECT_TRUE(Shown());
    Step(0.2f);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(log.Contains("Currently Connected to The Internet", LogLevel::Info));

    SetNetwork(NetworkReachability::NotReachable);
    // At time scale 0 these 5 s add no game time, so the lost connection goes unnoticed until the
    // scale is 1 again.
    engine.SetTimeScale(0);  // polls run on game time
    Step(5);
    EXPECT_FALSE(Shown());
    engine.SetTimeScale(1);
    Step(2);
    EXPECT_TRUE(Shown());
    SetNetwork(NetworkReachability::ViaLocalArea);
    Step(2);
    EXPECT_FALSE(Shown());
}

TEST_F(InternetConnectivityTest, OutsideAndroidItDoesNothingUnlessAskedTo) {
    // A poll would show the notice in this state, so a canvas that stays hidden proves that none
    // ran.
    SetNetwork(NetworkReachability::NotReachable);
    startShown = false;
    engine.LoadSceneNow(0);
    Step(5);
    EXPECT_FALSE(Shown());  // the canvas keeps its scene state
    EXPECT_FALSE(log.Contains("Internet Connectivity Checking Started"));
}

TEST_F(InternetConnectivityTest, WorkInEditorPollsOnTheDesktopToo) {
    workInEditor = true;
    // Shown at the start and the network reachable: only a poll can hide the notice.
    startShown = true;
    SetNetwork(NetworkReachability::ViaLocalArea);
    engine.LoadSceneNow(0);
    engine.StepFrame();
    EXPECT_FALSE(Shown());
}

TEST_F(InternetConnectivityTest, ASecondMonitorDestroysItselfAndPollingKeepsTheFirstInterval) {
    AppServices::SetPlatform(RunningPlatform::Android);
    SetNetwork(NetworkReachability::ViaLocalArea);
    engine.LoadSceneNow(0);
    engine.StepFrame();
    engine.LoadSceneNow(1);
    engine.StepFrame();
    // The first monitor has to survive the change of scene, and the one built by scene 1 has to be
    // gone after a single frame.
    EXPECT_EQ(engine.FindAll<InternetConnectivity>(), std::vector<InternetConnectivity*>{monitor});
    EXPECT_EQ(InternetConnectivity::manager.Get(), monitor);

    SetNetwork(NetworkReachability::NotReachable);
    Step(1.0f);  // the duplicate's 0.5 s interval would have polled by now
    EXPECT_FALSE(Shown());
    // Now 2.1 s in all, past the first monitor's own interval.
    Step(1.1f);
    EXPECT_TRUE(Shown());
}

}  // namespace
}  // namespace sd
