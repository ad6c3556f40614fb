/*
 * Checks that an export component turns textures into text files and that its flags show how the
 * run ended. Small textures are built in memory and handed, with a temporary folder, to a
 * component on an inactive entity; activating it starts the export, so settings must be made
 * before that. Results are read back from disk, from the log and from the component itself. The
 * last test calls the whole-file writer directly.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TracksFixture.h"
#include "tracks/LevelsData.h"
#include "tracks/TextFile.h"

namespace sd::testing {
namespace {

// Pixels run left to right and then on to the next y, so at least w * h entries are needed. With w
// = 3, entry 4 lands at x = 4 % 3 = 1, y = 4 / 3 = 1.
std::shared_ptr<Texture> Map(const std::string& name, int w, int h, std::vector<Rgba8> pixels) {
    auto t = std::make_shared<Texture>(w, h);
    t->SetName(name);
    for (int i = 0; i < w * h; ++i) t->SetRgba8(i % w, i / w, pixels[static_cast<std::size_t>(i)]);
    return t;
}

class LevelsDataTest : public TracksTest {
protected:
    // No frame is stepped: callers read files and flags right after Activate. Each call builds
    // another scene but keeps the same folder, so files from an earlier call in one test are still
    // there.
    LevelsData& Run(std::vector<std::shared_ptr<Texture>> maps, bool fetch = true) {
        LevelsData& d = AddInactive<LevelsData>(MakeScene(), "Export");
        d.Levels = std::move(maps);
        d.Fetch = fetch;
        d.OutputFolder = folder.Path().string();
        Activate();
        return d;
    }
    // A missing file also reads as an empty string, so absence has to be tested with Exists.
    std::string Written(const std::string& name) const {
        return ReadFile(folder.Path() / (name + ".txt"));
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(folder.Path() / (name + ".txt"));
    }

    TempFolder folder;
};

TEST_F(LevelsDataTest, WritesRowsFromTheBottomWithPixelsJoinedByDashes) {
    const Rgba8 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0},
        white{255, 255, 255, 255};
    struct Case {
        const char* name;
        int w, h;
        std::vector<Rgba8> pixels;  // bottom row first
        const char* text;
    };
    const Case cases[] = {
        {"two",
         2,
         2,
         {red, blue, clear, white},
         "255,0,0,255-0,0,255,255\n0,0,0,0-255,255,255,255"},
        {"wide", 3, 1, {red, {1, 2, 3, 4}, white}, "255,0,0,255-1,2,3,4-255,255,255,255"},
        {"tall", 1, 3, {red, {153, 60, 7, 152}, blue}, "255,0,0,255\n153,60,7,152\n0,0,255,255"},
    };
    std::vector<std::shared_ptr<Texture>> maps;
    for (const Case& c : cases) maps.push_back(Map(c.name, c.w, c.h, c.pixels));
    LevelsData& d = Run(maps);
    for (const Case& c : cases) EXPECT_EQ(Written(c.name), c.text) << c.name;

    ASSERT_EQ(d.Data.size(), 3u);
    EXPECT_EQ(d.Data[0].At(1, 0), maps[0]->GetPixel(1, 0));  // indexed [x, y]
    EXPECT_EQ(d.Data[2].At(0, 1), maps[2]->GetPixel(0, 1));
    EXPECT_TRUE(d.lastContent.empty());
    EXPECT_FALSE(d.Enabled());
    EXPECT_FALSE(d.Fetch);
    EXPECT_TRUE(log.Contains("0", LogLevel::Info));  // the count before the run
}

TEST_F(LevelsDataTest, EveryByteValueIsWrittenAsItself) {
    for (int v = 0; v < 256; ++v) {
        // The quotient is a rounded float; multiplied back it could fall just under v, and cutting
        // off the fraction would then give v - 1. The loop rules this out for all 256 values.
        ASSERT_EQ(LevelsData::split(static_cast<float>(v) / 255.0f), std::to_string(v)) << v;
    }
    EXPECT_EQ(LevelsData::split(0.5f), "127");  // the integer part, not rounded
}

TEST_F(LevelsDataTest, WithoutFetchOrMapsNothingIsWrittenAndItSwitchesOff) {
    LevelsData& idle = Run({Map("m", 1, 1, {{1, 1, 1, 1}})}, false);
    EXPECT_FALSE(Exists("m"));
    EXPECT_FALSE(idle.Enabled());
    EXPECT_EQ(log.Count(LogLevel::Info), 1);

    // An empty list with Fetch on counts as a completed run, so both flags end false.
    LevelsData& empty = Run({}, true);
    EXPECT_FALSE(empty.Enabled());
    EXPECT_FALSE(empty.Fetch);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(LevelsDataTest, TwoMapsWithOneNameWriteOneFileTheLaterWins) {
    Run({Map("same", 1, 1, {{1, 1, 1, 1}}), Map("same", 1, 1, {{2, 2, 2, 2}})});
    EXPECT_EQ(Written("same"), "2,2,2,2");
}

TEST_F(LevelsDataTest, UnsafeNameOrMissingFolderStopsTheExportThere) {
    for (const char* bad : {"../escape", "sub/name", "back\\slash", ".."}) {
        SCOPED_TRACE(bad);
        log.Clear();
        // The bad name sits in the middle so that one run shows both sides of the stop: the first
        // map is already written, the third is not reached.
        LevelsData& d = Run({Map("first", 1, 1, {{9, 9, 9, 9}}), Map(bad, 1, 1, {{1, 1, 1, 1}}),
                             Map("third", 1, 1, {{3, 3, 3, 3}})});
        EXPECT_TRUE(log.Contains("not a plain file name", LogLevel::Error));
        EXPECT_EQ(Written("first"), "9,9,9,9");  // the maps before stay written
        EXPECT_FALSE(Exists("third"));
        // After an error both flags stay set, whereas a completed run clears both.
        EXPECT_TRUE(d.Enabled());
        EXPECT_TRUE(d.Fetch);
        // Otherwise the next round would find this file and pass even if it had written nothing.
        std::filesystem::remove(folder.Path() / "first.txt");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "escape.txt"));

    log.Clear();
    LevelsData& d = AddInactive<LevelsData>(MakeScene(), "Export");
    d.Levels = {Map("m", 1, 1, {{1, 1, 1, 1}})};
    d.Fetch = true;
    d.OutputFolder = (folder.Path() / "missing").string();
    Activate();
    EXPECT_TRUE(log.Contains("cannot write", LogLevel::Error));
    EXPECT_TRUE(d.Fetch);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));  // no folder is made
}

TEST_F(LevelsDataTest, WholeFileWriteReplacesAndLeavesNoTemporaryFile) {
    const auto path = folder.Path() / "out.txt";
    // The old text is longer than the new, so overwriting without dropping the tail would show in
    // the comparison.
    WriteFile(path, "old text that is longer");
    WriteTextFileWhole(path, "new");
    EXPECT_EQ(ReadFile(path), "new");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1);
    // A folder in the way cannot be replaced; the error names the path.
    std::filesystem::create_directory(folder.Path() / "dir.txt");
    try {
        WriteTextFileWhole(folder.Path() / "dir.txt", "x");
        FAIL() << "no error";
    } catch (const std::runtime_error& ex) {
        EXPECT_NE(std::string(ex.what()).find("dir.txt"), std::string::npos);
    }
    // The expected two entries are out.txt and the directory; a third would be a leftover of the
    // failed write.
    files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 2);
}

}  // namespace
}  // namespace sd::testing
