// The input log: what is written is read back step for step, and a damaged or foreign file is
// refused with a message naming the fault.
#include <gtest/gtest.h>

#include "gameplay/InputLog.h"

namespace sd {
namespace {

// Builds the log that the tests below share. The pose and the result stay unset here; the
// round-trip test adds them itself.
InputLog SampleLog() {
    InputLog log;
    log.version = "1.2.3";
    log.levelHash = LevelLineHash("level line");
    log.mode = 2;
    log.level = 17;
    log.car = 3;
    // Above the largest signed 32-bit value, 2147483647, so a seed read back through a signed int
    // would not survive.
    log.seed = 4000000000u;
    // Rest, a long hold (past the one-byte step count), every axis, handbrake on and off.
    const VehicleInput steps[] = {{0, 0, 0, false},  {1, 0, 0, false},    {1, 0, 0.5f, false},
                                  {-1, 1, -1, true}, {0.3f, 0, 0, false}, {0.3f, 0, 0, false}};
    // Steps held by each input, 251 in all: rest is 0-2, throttle 3-42, steering 43, the handbrake
    // 44-45, and throttle 0.3 runs from 46 to 250 because the last two inputs are equal.
    const int holds[] = {3, 40, 1, 2, 200, 5};
    // Inputs are quantized before they are appended, which lets the round-trip test compare floats
    // exactly.
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < holds[i]; ++k) log.Append(InputLog::Quantized(steps[i]));
    return log;
}

TEST(InputLogTest, ReadsBackEveryStepAndTheHeader) {
    InputLog log = SampleLog();
    log.result = "failed collisions=5 seconds=12.34";
    log.hasPose = true;
    log.position = {1.25f, -0.5f, 183.0891876f};
    log.rotation = {0.0025727f, -0.00064f, 1.6e-06f, 0.9999965f};
    const InputLog back = InputLog::Parse(log.Serialize());

    EXPECT_EQ(back.version, "1.2.3");
    EXPECT_EQ(back.levelHash, log.levelHash);
    EXPECT_EQ(back.mode, 2);
    EXPECT_EQ(back.level, 17);
    EXPECT_EQ(back.car, 3);
    EXPECT_EQ(back.seed, 4000000000u);
    EXPECT_EQ(back.result, log.result);
    EXPECT_EQ(back.position, log.position);  // exact: a replay compares its end pose exactly
    EXPECT_EQ(back.rotation.w, log.rotation.w);
    // Fatal, because the loop below indexes both logs by the same step count.
    ASSERT_EQ(back.Steps(), log.Steps());
    // The opening rest counts as a change too: rest, throttle, steering, handbrake and 0.3 make
    // five.
    EXPECT_EQ(back.Changes(), 5u);  // the repeated last value is no change
    for (uint32_t s = 0; s < log.Steps(); ++s) {
        const VehicleInput a = log.At(s), b = back.At(s);
        SCOPED_TRACE(s);
        ASSERT_EQ(a.throttle, b.throttle);
        ASSERT_EQ(a.brake, b.brake);
        ASSERT_EQ(a.steer, b.steer);
        ASSERT_EQ(a.handbrake, b.handbrake);
    }
    // Steps 43, 44 and 46 are the first of their holds, so a count that is off by one shows here.
    EXPECT_EQ(back.At(43).steer, InputLog::Quantized({0, 0, 0.5f, false}).steer);
    EXPECT_TRUE(back.At(44).handbrake);
    EXPECT_FALSE(back.At(46).handbrake);
    EXPECT_EQ(back.At(log.Steps()).throttle, 0);  // past the end: no input
    // Written again, it is the same bytes.
    EXPECT_EQ(back.Serialize(), log.Serialize());
}

TEST(InputLogTest, QuantizingIsStableAndKeepsTheEnds) {
    const VehicleInput q = InputLog::Quantized({0.123456f, 0.5f, -1.3f, true});
    EXPECT_EQ(q.steer, -1.0f);  // clamped to full lock
    // 0.123456 * 127 is 15.68, which rounds to 16.
    EXPECT_FLOAT_EQ(q.throttle, 16.0f / 127);
    const VehicleInput again = InputLog::Quantized(q);
    EXPECT_EQ(again.throttle, q.throttle);
    EXPECT_EQ(again.brake, q.brake);
    EXPECT_EQ(InputLog::Quantized({1, 0, 0, false}).throttle, 1.0f);
}

TEST(InputLogTest, RefusesDamagedFiles) {
    const std::string good = SampleLog().Serialize();
    // Just past the 7 characters of the marker. Were the marker missing, npos + 7 would wrap round
    // to 6, which the check against 7 below catches.
    const std::size_t body = good.find("inputs\n") + 7;
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"another file", "PNG\n", "not an input log"},
        {"header cut", good.substr(0, 40), "cut short"},
        {"inputs cut", good.substr(0, good.size() - 1), "cut short"},
        {"bytes after", good + "x", "bytes follow"},
        {"bad mode",
         [&] {
             std::string s = good;
             s.replace(s.find("mode 2"), 6, "mode 9");
             return s;
         }(),
         "'mode' is not a whole number from 0 to 2"},
        {"change past the end",
         [&] {
             std::string s = good;
             // The inputs still cover 251 steps. With only steps 0 to 2 declared, the change to
             // throttle at step 3 already lies outside.
             s.replace(s.find("steps 251"), 9, "steps 3");
             return s;
         }(),
         "past the last step"},
        {"no hash", good.substr(0, good.find("level-hash")) + good.substr(good.find("mode ")),
         "lacks"},
    };
    ASSERT_NE(good.find("steps 251"), std::string::npos);
    ASSERT_GT(body, 7u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            InputLog::Parse(c.bytes, "run.log");
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "parsed";
        } catch (const InputLogError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // Searching backwards from position 0 can match only at the start, so this demands
            // that the message begin with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("run.log: ", 0), 0u) << e.what();
        }
    }
}

TEST(InputLogTest, ReplayIsRefusedForAnotherBuildOrLevelLine) {
    const InputLog log = SampleLog();
    // An empty answer means the replay may run; otherwise the text gives the reason. Each call
    // below changes just one of the two values.
    EXPECT_EQ(ReplayMismatch(log, "1.2.3", LevelLineHash("level line")), "");
    EXPECT_NE(ReplayMismatch(log, "1.2.4", log.levelHash).find("version 1.2.3"), std::string::npos);
    EXPECT_NE(ReplayMismatch(log, "1.2.3", LevelLineHash("level line!")).find("has changed"),
              std::string::npos);
}

}  // namespace
}  // namespace sd
