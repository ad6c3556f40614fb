/*
 * Drives routines, delayed calls and repeating calls frame by frame and checks the exact frame in
 * which each one resumes. Timed writes a line to its log after every wait, often with the frame
 * number, and the tests compare that log after stepping the engine. The later tests cover what
 * cuts a wait short: a time scale of zero, deactivation, an exception, StopRoutine and the
 * destruction of the owner.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace sd::testing {
namespace {

class Timed : public Component {
    SD_COMPONENT(Timed)
public:
    std::vector<std::string> log;
    long FrameNow() const { return Engine::Current().FrameCount(); }

    Routine Waits() {
        log.push_back("begin");
        co_await Wait(1.0f);
        log.push_back("after 1s@" + std::to_string(FrameNow()));
        co_await NextFrame{};
        log.push_back("next@" + std::to_string(FrameNow()));
        co_await EndOfFrame{};
        log.push_back("eof@" + std::to_string(FrameNow()));
        // Waits stays suspended until Inner has run to its end, so "inner" is logged before
        // "done".
        co_await Inner();
        log.push_back("done");
    }
    Routine Inner() {
        co_await Wait(0.5f);
        log.push_back("inner");
    }
    Routine Fails() {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

TEST_F(EngineTest, RoutineWaitsAndNestedRoutines) {
    auto& t = MakeScene().CreateEntity("t").AddComponent<Timed>();
    t.StartRoutine(t.Waits());
    EXPECT_EQ(t.log, (std::vector<std::string>{"begin"}));  // runs at once to its first wait
    // 59/60 s is still short of the one second wait.
    engine.StepFrames(59);
    EXPECT_EQ(t.log.size(), 1u);
    engine.StepFrame();  // 60 frames of 1/60 s
    engine.StepFrame();
    // The wait ends in frame 60 and NextFrame resumes in 61. EndOfFrame comes later in that same
    // frame, so it logs 61 too.
    EXPECT_EQ(t.log, (std::vector<std::string>{"begin", "after 1s@60", "next@61", "eof@61"}));
    Step(0.5f);
    EXPECT_EQ(t.log.back(), "done");
    EXPECT_EQ(t.RunningRoutineCount(), 0);
}

TEST_F(EngineTest, TimeScaleZeroHaltsCallsRepeatsAndWaits) {
    auto& t = MakeScene().CreateEntity("t").AddComponent<Timed>();
    int once = 0, repeats = 0;
    t.CallLater("Once", 0.5f, [&] { ++once; });
    t.CallRepeating("Tick", 0.0f, 0.25f, [&] { ++repeats; });
    t.StartRoutine(t.Inner());
    engine.SetTimeScale(0);
    Step(5.0f);
    EXPECT_EQ(once, 0);
    // Unscaled time does not count: after five seconds of frames neither the call nor the wait of
    // 0.5 s has come due.
    EXPECT_EQ(repeats, 1);  // the first tick was due at once
    EXPECT_TRUE(t.log.empty());
    engine.SetTimeScale(1);
    Step(0.5f);
    EXPECT_EQ(once, 1);
    // Ticks fall at 0, 0.25 and 0.5 s of scaled time.
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(t.log, (std::vector<std::string>{"inner"}));
    t.CancelCalls("Tick");
    EXPECT_FALSE(t.IsCallPending("Tick"));
    Step(1.0f);
    EXPECT_EQ(repeats, 3);
}

TEST_F(EngineTest, RoutinesEndWhenTheEntityIsDeactivatedAndErrorsAreLogged) {
    Entity& e = MakeScene().CreateEntity("t");
    auto& t = e.AddComponent<Timed>();
    t.StartRoutine(t.Waits());
    t.StartRoutine(t.Fails());
    engine.StepFrame();
    // The exception ends its own routine and reaches the log; it does not come out of StepFrame.
    EXPECT_TRUE(log.Contains("routine broke", LogLevel::Error));
    e.SetActive(false);
    e.SetActive(true);
    Step(3.0f);
    // Activating the entity again does not revive the routine, or three seconds would have added
    // "after 1s" to the log.
    EXPECT_EQ(t.log, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(t.RunningRoutineCount(), 0);
}

// Stops the first routine and starts a second in the same update: the second must still wait
// for the next frame, though it takes the first one's place in the wait list.
class Swapper : public Component {
    SD_COMPONENT(Swapper)
public:
    RoutineHandle first;
    long secondResumedAt = -1;
    bool swapped = false;
    Routine WaitFrame(long* at) {
        co_await NextFrame{};
        // The first routine passes null, as it has nothing to report.
        if (at) *at = Engine::Current().FrameCount();
    }
    void OnUpdate() override {
        // Swaps once, so a single routine writes secondResumedAt.
        if (swapped) return;
        swapped = true;
        StopRoutine(first);
        StartRoutine(WaitFrame(&secondResumedAt));
    }
};

TEST_F(EngineTest, AWaitBegunThisFrameIsNotResumedInItEvenWhenAnotherWaitIsDropped) {
    auto& s = MakeScene().CreateEntity("s").AddComponent<Swapper>();
    s.first = s.StartRoutine(s.WaitFrame(nullptr));
    engine.StepFrame();
    // The second routine began in frame 1, so frame 2 is the earliest in which it may resume.
    EXPECT_EQ(s.secondResumedAt, -1);
    engine.StepFrame();
    EXPECT_EQ(s.secondResumedAt, 2);
}

TEST_F(EngineTest, DelayedCallsDieWithTheirOwner) {
    Entity& e = MakeScene().CreateEntity("t");
    auto& t = e.AddComponent<Timed>();
    int n = 0;
    t.CallLater("X", 0.1f, [&] { ++n; });
    engine.DestroyNow(e);
    Step(1.0f);
    // The call was due after 0.1 s, but its owner was destroyed before any frame ran.
    EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace sd::testing
