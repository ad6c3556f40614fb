#include <gtest/gtest.h>

#include "platform/app/Input.h"
#include "platform/app/LocalClock.h"
#include "platform/core/Engine.h"

namespace sd {
namespace {

// Notes, each frame, whether the back key went down.
class BackKeyProbe : public Component {
    SD_COMPONENT(BackKeyProbe)
public:
    std::vector<bool> frames;
    void OnUpdate() override { frames.push_back(Input::GetBackKeyDown()); }
};

TEST(InputTest, BackKeyIsDownForExactlyTheNextFrame) {
    Engine engine;
    BackKeyProbe& probe =
        engine.CreateScene("Menu").CreateEntity("Menu").AddComponent<BackKeyProbe>();
    engine.StepFrame();
    Input::PressBackKey();
    Input::PressBackKey();  // two presses before one frame are one key-down
    engine.StepFrames(3);
    Input::PressBackKey();
    engine.StepFrame();
    EXPECT_EQ(probe.frames, (std::vector<bool>{false, true, false, false, true}));
}

TEST(LocalClockTest, FixedClockGivesTheCalendarAtItsOffset) {
    Engine engine;
    LocalClock::SetFixed(1700000000, 0);  // 2023-11-14 22:13:20 UTC
    LocalDateTime t = LocalClock::Now();
    EXPECT_EQ(LocalClock::NowUnixSeconds(), 1700000000);
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{2023, 11, 14, 22, 13, 20}));

    LocalClock::SetFixed(1700000000, 2 * 3600);  // two hours east: past midnight, next day
    t = LocalClock::Now();
    EXPECT_EQ(t.unixSeconds, 1700000000);  // the moment does not move with the offset
    EXPECT_EQ((std::vector<int>{t.day, t.hour}), (std::vector<int>{15, 0}));

    LocalClock::Advance(24 * 3600);
    EXPECT_EQ(LocalClock::NowUnixSeconds(), 1700000000 + 86400);
    EXPECT_EQ(LocalClock::Now().day, 16);

    const LocalDateTime before = LocalClock::FromUnixSeconds(-1, 0);  // one second before 1970
    EXPECT_EQ((std::vector<int>{before.year, before.month, before.day, before.hour}),
              (std::vector<int>{1969, 12, 31, 23}));
}

TEST(LocalClockTest, EachEngineStartsOnTheSystemClock) {
    Engine engine;
    LocalClock::SetFixed(0);
    EXPECT_TRUE(LocalClock::IsFixed());
    {
        Engine next;
        EXPECT_FALSE(LocalClock::IsFixed());
        EXPECT_GT(LocalClock::NowUnixSeconds(), 1700000000);  // the machine's clock is past 2023
        LocalClock::Advance(-100000);                         // a system clock is not moved
        EXPECT_GT(LocalClock::NowUnixSeconds(), 1700000000);
    }
    EXPECT_EQ(LocalClock::NowUnixSeconds(), 0);
    LocalClock::UseSystemClock();
    EXPECT_FALSE(LocalClock::IsFixed());
}

}  // namespace
}  // namespace sd
