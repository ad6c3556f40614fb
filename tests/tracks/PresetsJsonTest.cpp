/*
 * Loads preset sets from JSON and checks the numbers, template references and error texts that
 * come out. Packaged files are compared with fixed values and with a default-constructed preset,
 * while small documents written to a temporary folder cover accepted and refused input. A refused
 * file raises DataAssetError with the path and the place or reason in its text. The last test
 * works out by hand how many pieces a preset may spawn, the figure that loading compares with a
 * cap.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "TracksFixture.h"
#include "tracks/DataAssetJson.h"
#include "tracks/PixelLevelPresets.h"
#include "tracks/SegmentPreset.h"

namespace sd::testing {
namespace {

TEST(PresetsJsonTest, PackagedSegmentPresetsKeepTheDefaultNumbers) {
    const SegmentPresetSet set = SegmentPresetSet::Load(SegmentPresetSet::PackagedPath());
    ASSERT_EQ(set.presets.size(), 5u);
    EXPECT_EQ(set.PresetsLevels, (std::vector<int>{0, 10, 20, 30, 40}));
    // Comparing with a default-constructed preset ties the packaged file to the defaults in code:
    // changing only one of the two fails here.
    const SegmentPreset defaults;
    for (const SegmentPresetRef& p : set.presets) {
        SCOPED_TRACE(p->name);
        EXPECT_EQ(p->TrackLength, defaults.TrackLength);
        EXPECT_EQ(p->MinSegment, defaults.MinSegment);
        EXPECT_EQ(p->MaxSegment, defaults.MaxSegment);
        EXPECT_EQ(p->SameTurns, defaults.SameTurns);
        EXPECT_EQ(p->TrackStartDirection, Directions::None);
        EXPECT_EQ(p->TurnsDistence, 4.0f);
        EXPECT_TRUE(p->TrackStart && p->TrackSideObjects && p->TrackCorner && p->TrackEnd);
        EXPECT_FALSE(p->Bridges.empty());
    }
}

TEST(PresetsJsonTest, PackagedPixelPresetsHaveOneTemplateInEveryList) {
    const PixelPresetSet set = PixelPresetSet::Load(PixelPresetSet::PackagedPath());
    ASSERT_EQ(set.Presets.size(), 1u);
    const PixelLevelPresets& p = *set.Presets[0];
    EXPECT_TRUE(p.TrackSideObject && p.TrackCorner && p.TrackFinishPoint);
    for (const auto* list : {&p.HurdlesSmall, &p.HurdlesMedium, &p.HurdlesLarge, &p.EnvMini,
                             &p.EnvSmall, &p.EnvMedium, &p.EnvLarge, &p.EnvExtraLarge}) {
        // The assertion returns from the test before the next line could index an empty list.
        ASSERT_EQ(list->size(), 1u);
        EXPECT_TRUE((*list)[0]);
    }
}

TEST(PresetsJsonTest, BadFilesAreErrorsNamingFileAndPlace) {
    const std::string five = R"("PresetsLevels": [0, 10, 20, 30, 40])";
    const std::string preset = R"({"TrackSideObjects": "Side"})";
    // Five valid entries, so that in the case with four bounds the number of bounds is the only
    // thing wrong.
    const std::string presets =
        "[" + preset + "," + preset + "," + preset + "," + preset + "," + preset + "]";
    struct Case {
        const char* what;
        std::string json;
        const char* message;  // part of the error
    };
    const Case cases[] = {
        {"malformed", "{\n  \"templates\": [\"Side\",\n  ]\n}", "line 3, column 3"},
        {"not an object", "[1, 2]", "expected a JSON object"},
        {"unknown template",
         R"({"templates": ["Side"], )" + five + R"(, "presets": [{"TrackCorner": "Corner"}]})",
         "presets[0].TrackCorner: no template named 'Corner'"},
        {"misspelt field", R"({"templates": [], )" + five + R"(, "presets": [{"TrackLenght": 3}]})",
         "presets[0].TrackLenght: unknown field"},
        {"wrong type", R"({"templates": [], )" + five + R"(, "presets": [{"MinSegment": "two"}]})",
         "presets[0].MinSegment: expected a 32-bit integer"},
        {"no track", R"({"templates": [], )" + five + R"(, "presets": [{"TrackLength": 0}]})",
         "presets[0].TrackLength: must be 1 to"},
        {"empty segments", R"({"templates": [], )" + five + R"(, "presets": [{"MinSegment": 0}]})",
         "presets[0].MinSegment: must be at least 1"},
        {"bad direction",
         R"({"templates": [], )" + five + R"(, "presets": [{"TrackStartDirection": "Up"}]})",
         "TrackStartDirection: expected Forward"},
        {"four bounds",
         R"({"templates": ["Side"], "PresetsLevels": [0, 1, 2, 3], "presets": )" + presets + "}",
         "PresetsLevels: needs 5 level bounds, has 4"},
        {"template twice", R"({"templates": ["Side", "Side"]})",
         "templates[1]: template 'Side' listed twice"},
        // Each field within its own bound, their product about 10^9 pieces.
        {"every field at its maximum",
         R"({"templates": [], )" + five +
             R"(, "presets": [{"TrackLength": 100000, "MaxSegment": 10000}]})",
         "presets[0].TrackLength: with MinSegment 2 and MaxSegment 10000 a track of 100000 "
         "segments may "
         "spawn 1000100002 pieces, more than the 50000"},
        {"number overflow",
         R"({"templates": [], )" + five + R"(, "presets": [{"TurnsDistence": 1e999}]})",
         "number out of range"},
        {"nested deep",
         R"({"templates": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested deeper than 64"},
        {"a megabyte in a wrong field",
         R"({"templates": [], )" + five + R"(, "presets": [{"MinSegment": ")" +
             std::string(1 << 20, 'x') + R"("}]})",
         "presets[0].MinSegment: expected a 32-bit integer, found \"xxxx"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("presets.json");
        // All cases share one path. WriteFile truncates, so nothing of a longer document before it
        // remains.
        WriteFile(path, c.json);
        try {
            SegmentPresetSet::Load(path);
            // This marks the test as failed but goes on, so one wrongly accepted document does not
            // hide the results of the others.
            ADD_FAILURE() << "loaded";
        } catch (const DataAssetError& ex) {
            const std::string message = ex.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message.substr(0, 400);
            // The limit matters for the field that holds 1 << 20 characters: the value found has
            // to be shortened in the message, not quoted in full. The path counts towards the 400
            // too.
            EXPECT_LT(message.size(), 400u);
        }
    }
    // An absent file raises the same type as bad content, so a caller needs only one handler.
    EXPECT_THROW(SegmentPresetSet::Load(folder.File("absent.json")), DataAssetError);
}

TEST(PresetsJsonTest, NumbersAndDirectionsReadAsWritten) {
    TempFolder folder;
    const std::string path = folder.File("pixels.json");
    WriteFile(path, R"({"templates": ["A", "B"], "PresetsLevels": [3, 9],
                        "Presets": [{"name": "N", "TrackCorner": "A", "EnvLarge": ["A", "B"]}]})");
    // One preset with two bounds loads here; the demand for five bounds seen above belongs to the
    // segment presets.
    const PixelPresetSet set = PixelPresetSet::Load(path);
    EXPECT_EQ(set.Presets[0]->name, "N");
    EXPECT_EQ(set.Presets[0]->TrackCorner->Name(), "A");
    EXPECT_EQ(set.Presets[0]->EnvLarge.size(), 2u);
    // A template field left out of the JSON stays null and is no error, unlike the unknown
    // template name in the cases above.
    EXPECT_FALSE(set.Presets[0]->TrackSideObject);
    EXPECT_EQ(set.PresetsLevels, (std::vector<int>{3, 9}));

    // The direction is given as its stored number, and 3 reads as Left. The library can stay empty
    // because this object names no template.
    nlohmann::json preset = {{"TrackStartDirection", 3}, {"TurnsDistence", 2.5}, {"MaxSegment", 2}};
    TemplateLibrary none;
    const SegmentPreset p = SegmentPreset::FromJson(JsonFields(preset, "x"), none);
    EXPECT_EQ(p.TrackStartDirection, Directions::Left);
    EXPECT_EQ(p.TurnsDistence, 2.5f);
    // MinSegment is not in the object, so it keeps its default.
    EXPECT_EQ(p.MinSegment, 2);  // MaxSegment equal to MinSegment: every segment has 2 points
}

TEST(PresetsJsonTest, PiecesOfATrackAreCountedToTheCap) {
    struct Case {
        int length, minSegment, maxSegment;
        std::int64_t pieces;
    };
    // Each sum is 2 for the start and end pieces, then the first segment, then length - 1 others,
    // where a segment has its largest point count plus a corner and a bridge. That count is
    // MaxSegment - 1, as the bound is exclusive, or MinSegment when both are equal; the first
    // segment counts at least 14. For 100 segments: 2 + (14 + 2) + 99 * (7 + 2) = 909.
    const Case cases[] = {
        {100, 2, 8, 2 + 16 + 99 * 9},     // packaged: 7 points, a corner, a bridge per segment
        {1, 2, 8, 2 + 16},                // the first segment alone draws 10 to 14 points
        {3, 20, 20, 2 + 22 + 2 * 22},     // equal bounds: every segment has MinSegment points
        {5554, 2, 8, 2 + 16 + 5553 * 9},  // the longest packaged-like track under the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SegmentPreset p;
        p.TrackLength = c.length;
        p.MinSegment = c.minSegment;
        p.MaxSegment = c.maxSegment;
        EXPECT_EQ(p.MaxPieces(), c.pieces);
        EXPECT_LE(p.MaxPieces(), SegmentPreset::kMaxTrackPieces);
    }
    SegmentPreset over;
    // One segment more than the last case adds 9 pieces: 49995 + 9 = 50004, just over the cap of
    // 50000.
    over.TrackLength = 5555;
    EXPECT_GT(over.MaxPieces(), SegmentPreset::kMaxTrackPieces);
}

}  // namespace
}  // namespace sd::testing
