/*
 * Runs the level map command line in-process and checks its exit code, output and error text.
 * Levelmap captures both streams, so each test reads like a shell call. The build and track tests
 * pin printed pieces and poses, and the export test pins the text written for a map. The rest feed
 * in broken files and wrong arguments, where exit code 1 means that the input could not be used
 * and 2 that the command was called wrongly.
 */
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/PngCodec.h"

#include "TracksFixture.h"
#include "levelmap/LevelMapTool.h"

namespace sd::testing {
namespace {

const std::string kMaps = std::string(SD_ASSETS_DIR) + "/maps/";

struct Result {
    int code;
    std::string out;
    std::string err;
    // `out` split at line ends; the final newline adds no empty entry.
    std::vector<std::string> lines;
};

Result Levelmap(std::vector<std::string> args) {
    std::ostringstream out, err;
    Result r;
    r.code = levelmap::Run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

// Condenses a long output into one number that depends on every byte and its order. The unsigned
// arithmetic wraps on overflow by definition, and reading bytes as unsigned char avoids sign
// extension.
uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// The checksum PNG stores after each chunk, worked out bit by bit. Subtracting the low bit from
// zero gives a mask of all ones or all zeros, so the polynomial is applied only when that bit is
// set.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims width x height; the pixel data does not matter, it is never read.
std::string PngClaiming(uint32_t width, uint32_t height) {
    Texture t(1, 1);
    const std::vector<uint8_t> png = EncodePng(t);
    std::string bytes(png.begin(), png.end());
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The 8-byte signature and the chunk's 4-byte length and 4-byte type come first, so width
    // starts at 16 and height at 20, both big-endian. The 13 data bytes end at 28, which puts the
    // checksum at 29. It must be recomputed after both edits, or the file could be refused for its
    // checksum and not its size.
    bytes.replace(16, 4, be32(width));
    bytes.replace(20, 4, be32(height));
    bytes.replace(29, 4, be32(Crc32(bytes.substr(12, 17))));  // "IHDR" and its 13 bytes
    return bytes;
}

TEST(LevelMapToolTest, BuildPrintsEveryPieceThenThePose) {
    const Result r = Levelmap({"build", kMaps + "LevelMap_01.png", "--seed", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.lines.size(), 25u);
    // The fields are name, template, x, y, z and yaw. The closing pose line has only position and
    // yaw.
    EXPECT_EQ(r.lines.front(), "Tile_x5_z1 RoadTile 5 0 1 0");
    EXPECT_EQ(r.lines[16], "LevelTurn_x5_z13 TurnTile 5 0 13 90");
    EXPECT_EQ(r.lines[18], "Hurdle_x7_z13 HurdleMedium 7 0 13 -90");
    EXPECT_EQ(r.lines[21], "EndPoint_x10_z13 FinishPoint 10 0 13 90");
    EXPECT_EQ(r.lines.back(), "pose 5 0 0 0");

    const Result second = Levelmap({"build", kMaps + "LevelMap_02.png"});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.lines.back(), "pose 2 0 0 0");
    EXPECT_NE(second.out.find("LevelTurn_x7_z6 TurnTile 7 0 6 180\n"), std::string::npos);
}

TEST(LevelMapToolTest, TrackIsRepeatableForASeedAndFollowsTheLevel) {
    const Result r = Levelmap({"track", "--level", "0", "--seed", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines.back(), "pose 0 0 5 0");
    ASSERT_GT(r.lines.size(), 100u);
    EXPECT_EQ(r.lines[0].rfind("0 Forward ", 0), 0u);
    EXPECT_EQ(r.lines[99].rfind("99 ", 0), 0u);
    EXPECT_NE(r.out.find("TrackSide_Meadow "), std::string::npos);
    EXPECT_EQ(r.out, Levelmap({"track", "--level", "0", "--seed", "7"}).out);
    // Recorded: a change in the draws or the spawn order shows here.
    EXPECT_EQ(Fnv1a(r.out), 5093246538602445437ull) << r.out.substr(0, 400);

    // Level 21 must switch the side pieces from meadow to city, with no meadow piece left over.
    const Result city = Levelmap({"track", "--level", "21", "--seed", "7"});
    ASSERT_EQ(city.code, 0) << city.err;
    EXPECT_NE(city.out.find("TrackSide_City "), std::string::npos);
    EXPECT_EQ(city.out.find("TrackSide_Meadow "), std::string::npos);
}

TEST(LevelMapToolTest, ExportWritesOneTextFilePerMap) {
    TempFolder folder;
    const Result r = Levelmap({"export", "--out", folder.Path().string(), kMaps + "LevelMap_01.png",
                               kMaps + "LevelMap_02.png"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines.size(), 2u);
    const std::string text = ReadFile(folder.Path() / "LevelMap_01.txt");
    // Rows are separated by newlines with none after the last, so 20 rows have 19.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 19);  // 20 rows
    const std::string clear = "0,0,0,0-";
    // Pixels are written as r,g,b,a and joined by dashes. The row has 12 columns: five clear, the
    // green start pixel, then six clear.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              clear + clear + clear + clear + clear + "0,255,0,255-" + clear + clear + clear +
                  clear + clear + "0,0,0,0");  // bottom row: the start pixel at column 5
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "LevelMap_02.txt"));

    const Result missing =
        Levelmap({"export", "--out", folder.File("nope"), kMaps + "LevelMap_01.png"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos);
}

TEST(LevelMapToolTest, BadMapsAreErrorsNamingTheFile) {
    TempFolder folder;
    const std::string png = ReadFile(kMaps + "LevelMap_01.png");
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"text.png", "not a picture at all", "text.png"},
        {"truncated.png", png.substr(0, png.size() / 2), "truncated.png"},
        {"huge.png", PngClaiming(5000, 5000), "huge.png"},
        {"wide.png", PngClaiming(4097, 1), "wide.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder.File(c.name), c.bytes);
        for (const char* command : {"build", "export"}) {
            std::vector<std::string> args = {command, folder.File(c.name)};
            if (std::string(command) == "export")
                args = {command, "--out", folder.Path().string(), folder.File(c.name)};
            const Result r = Levelmap(args);
            EXPECT_EQ(r.code, 1) << command;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
    }
    // A map that can't be read must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "text.txt"));
    const Result absent = Levelmap({"build", folder.File("absent.png")});
    EXPECT_EQ(absent.code, 1);
    EXPECT_NE(absent.err.find("absent.png"), std::string::npos);
}

TEST(LevelMapToolTest, BadPresetsFileIsAnErrorNamingIt) {
    TempFolder folder;
    // The array is never closed, so parsing fails before any preset can be used.
    WriteFile(folder.File("p.json"), "{ \"Presets\": [ }");
    const Result r =
        Levelmap({"build", kMaps + "LevelMap_01.png", "--presets", folder.File("p.json")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("p.json: malformed JSON"), std::string::npos) << r.err;
    const Result t = Levelmap({"track", "--level", "0", "--presets", folder.File("p.json")});
    EXPECT_EQ(t.code, 1);
}

TEST(LevelMapToolTest, BadUsageExitsWithTwo) {
    // Covers a missing or unknown command, too few or too many maps, a negative or missing seed,
    // missing required options, a level that is not a number, and an option of another command.
    // The named pictures need not exist, since wrong usage has to give 2 and not the 1 of an
    // unreadable file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"draw"},
        {"build"},
        {"build", "a.png", "b.png"},
        {"build", "a.png", "--seed", "-1"},
        {"build", "a.png", "--seed"},
        {"export", "a.png"},
        {"export", "--out", "/tmp"},
        {"track"},
        {"track", "--level", "x"},
        {"track", "--level", "1", "--out", "/tmp"},
    };
    for (const auto& args : cases) {
        const Result r = Levelmap(args);
        EXPECT_EQ(r.code, 2) << (args.empty() ? "" : args[0]) << " " << r.err;
        EXPECT_NE(r.err.find("levelmap --help"), std::string::npos);
    }
    // Asking for help succeeds even without the --level that track otherwise requires, and the
    // text goes to the normal output.
    const Result help = Levelmap({"track", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: levelmap", 0), 0u);
}

TEST(LevelMapToolTest, NumbersPrintShort) {
    EXPECT_EQ(levelmap::FormatNumber(0), "0");
    // A tiny negative value rounds to zero and must not print as -0.
    EXPECT_EQ(levelmap::FormatNumber(-0.0001f), "0");
    EXPECT_EQ(levelmap::FormatNumber(-90), "-90");
    EXPECT_EQ(levelmap::FormatNumber(12.5f), "12.5");
    // Rounding hides float noise in angles, while 12.5 above keeps its fraction without trailing
    // zeros.
    EXPECT_EQ(levelmap::FormatNumber(179.99998f), "180");
}

}  // namespace
}  // namespace sd::testing
