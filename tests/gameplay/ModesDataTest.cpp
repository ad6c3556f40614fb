// The per-mode settings of the level scene: the shipped file and what a bad file says.
#include <gtest/gtest.h>

#include "platform/core/Log.h"

#include "gameplay/ModesData.h"

namespace sd::testing {
namespace {

// Checks the loader of the level modes from both ends: the packaged file must load and keep its
// promises, and JSON texts handed to Parse must give the right settings or the right error. Parse
// joins two parts of a text, as each mode names a density and takes its traffic values from the
// entry of that name. Good texts are checked field by field, bad ones by what the thrown
// ModesDataError says.
TEST(ModesDataTest, TheShippedFileHasThreeModesGettingHarder) {
    const ModesData modes = ModesData::LoadPackaged();
    ASSERT_EQ(modes.Modes.size(), 3u);
    EXPECT_EQ(modes.Modes[0].Name, "NEWBIE");
    EXPECT_EQ(modes.Modes[1].Name, "TALENTED");
    EXPECT_EQ(modes.Modes[2].Name, "SKILLED");
    // Each mode is compared with the one before it, hence the start at 1. Equal counts pass, so a
    // later mode may be as strict as the last but never more lenient.
    for (size_t m = 1; m < modes.Modes.size(); ++m)
        EXPECT_LE(modes.Modes[m].MaxCollisionCount, modes.Modes[m - 1].MaxCollisionCount);
    for (const ModeSettings& s : modes.Modes)
        if (s.HasTraffic) {
            EXPECT_LE(s.MinTime, s.MaxTime);
        }
}

TEST(ModesDataTest, ReadsDensitiesByName) {
    const ModesData modes = ModesData::Parse(
        R"({"Modes": [{"Name": "A", "MaxCollisionCount": 5, "Traffic": "off"},
                      {"Name": "B", "MaxCollisionCount": 2, "Traffic": "busy"}],
            "TrafficDensities": {"off": null,
                                 "busy": {"MinTime": 1.5, "MaxTime": 3, "FastSpeed": 13}}})",
        "modes.json");
    ASSERT_EQ(modes.Modes.size(), 2u);
    // A density of null is a known name that means no traffic, unlike a name missing from the
    // table, which is an error.
    EXPECT_FALSE(modes.Modes[0].HasTraffic);
    EXPECT_EQ(modes.Modes[1].MaxCollisionCount, 2);
    EXPECT_TRUE(modes.Modes[1].HasTraffic);
    EXPECT_FLOAT_EQ(modes.Modes[1].MinTime, 1.5f);
    EXPECT_FLOAT_EQ(modes.Modes[1].MaxTime, 3);
    EXPECT_FLOAT_EQ(modes.Modes[1].FastSpeed, 13);
    EXPECT_FLOAT_EQ(modes.Modes[1].SlowSpeed, 0) << "the cars' own speed";

    LogCapture log;
    // Comparing addresses shows that ForMode hands out the stored entry itself and not a copy.
    EXPECT_EQ(&modes.ForMode(9), &modes.Modes[0]) << "an unknown stored mode plays as mode 0";
    EXPECT_TRUE(log.Contains("no mode 9", LogLevel::Warning));
}

TEST(ModesDataTest, ABadFileNamesTheFileAndTheField) {
    const std::string density =
        R"("TrafficDensities": {"none": null, "some": {"MinTime": 2, "MaxTime": 4}})";
    struct Case {
        std::string json;
        const char* message;
    };
    // Several rows sit just past a limit. 4294967297 is 2^32 + 1, which would shrink to a
    // believable 1 if cut to 32 bits; 1e999 does not fit a double, while 1e300 does but is too
    // large for a float. The misspelt MaxColisionCount must be reported as unknown.
    const Case cases[] = {
        {"{", "malformed JSON"},
        {"{" + density + "}", "Modes"},
        {R"({"Modes": [{"Name": "A", "MaxCollisionCount": 0, "Traffic": "none"}], )" + density +
             "}",
         "Modes[0].MaxCollisionCount"},
        {R"({"Modes": [{"Name": "A", "MaxCollisionCount": 3, "Traffic": "heavy"}], )" + density +
             "}",
         "unknown density 'heavy'"},
        {R"({"Modes": [{"Name": "A", "MaxColisionCount": 3, "Traffic": "none"}], )" + density + "}",
         "Modes[0].MaxColisionCount: unknown field"},
        {R"({"Modes": [{"Name": "A", "MaxCollisionCount": 3, "Traffic": "x"}],
             "TrafficDensities": {"x": {"MinTime": 5, "MaxTime": 1}}})",
         "TrafficDensities.x.MaxTime: is less than MinTime"},
        {R"({"Modes": [{"Name": "A", "MaxCollisionCount": 3, "Traffic": "x"}],
             "TrafficDensities": {"x": {"MinTime": -1, "MaxTime": 1}}})",
         "TrafficDensities.x.MinTime"},
        {R"({"Modes": [{"Name": "A", "MaxCollisionCount": 3, "Traffic": "x"}],
             "TrafficDensities": {"x": {"MinTime": 1e999, "MaxTime": 1}}})",
         "number out of range"},
        {R"({"Modes": [{"Name": "A", "MaxCollisionCount": 3, "Traffic": "x"}],
             "TrafficDensities": {"x": {"MinTime": 1, "MaxTime": 1e300}}})",
         "TrafficDensities.x.MaxTime: is too large"},
        {R"({"Modes": [{"Name": "A", "MaxCollisionCount": 4294967297, "Traffic": "none"}], )" +
             density + "}",
         "Modes[0].MaxCollisionCount: is too large"},
        {"{\"Modes\": " + std::string(100000, '[') + "}", "nested deeper than 64"},
        {R"({"Modes": [{"Name": "A", "MaxCollisionCount": 3, "Traffic": "x"}],
             "TrafficDensities": {"x": {"MinTime": 1, "MaxTime": 2, "SlowSpeed": 20}}})",
         "TrafficDensities.x.SlowSpeed: is above the fastest traffic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ModesData::Parse(c.json, "modes.json");
            // Reached only when Parse accepts the bad text. The failure is recorded without
            // leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const ModesDataError& ex) {
            EXPECT_NE(std::string(ex.what()).find("modes.json"), std::string::npos) << ex.what();
            EXPECT_NE(std::string(ex.what()).find(c.message), std::string::npos) << ex.what();
        }
    }
}

}  // namespace
}  // namespace sd::testing
