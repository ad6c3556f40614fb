// The level files in assets/ against each other: the level text, the scenes it is made from,
// the Levels asset and the level pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/ContentNames.h"
#include "levelgen/LevelComposer.h"
#include "levelgen/LevelPlan.h"
#include "levelgen/SceneNode.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/resources/Resources.h"
#include "progress/Levels.h"

namespace sd::testing {
namespace {

namespace fs = std::filesystem;

int LineCount(const std::string& text) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

std::string SceneFile(int level) {
    const std::string number = (level < 10 ? "0" : "") + std::to_string(level);
    return (Resources::AssetsDir() / "levels" / "scenes" / (number + "_generated.json")).string();
}

TEST(ShippedLevelsTest, OneLevelLineAndOnePicturePerLevelOfAMode) {
    Log::SetStderrEnabled(false);
    LevelsAssetNames names;
    AddContentTemplates(names);
    names.templates["UI/LevelButton"] = Template::Create("UI/LevelButton");  // the menus' own
    const Levels levels = Levels::LoadPackaged(names);
    EXPECT_EQ(LineCount(Resources::LoadText("dta")), levels.LevelsPerMode);
    ASSERT_EQ(levels.Thumnails.size(), static_cast<size_t>(levels.LevelsPerMode));
    for (const auto& sprite : levels.Thumnails) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->texture->Width(), 128);
        EXPECT_EQ(sprite->texture->Height(), 128);
    }
}

// The shipped scenes are what the generator makes now: a change to the generator that was not
// followed by `make levels` shows here.
TEST(ShippedLevelsTest, GeneratedScenesAreUpToDate) {
    for (int level = kFirstGeneratedLevel; level <= kLastGeneratedLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(fs::exists(SceneFile(level)));
        const std::string shipped = Resources::ReadFile(SceneFile(level));
        const std::string made = DumpScene(ComposeLevel(PlanFor(level), LevelSeed(level)).scene);
        EXPECT_TRUE(shipped == made) << "run make levels";
    }
}

}  // namespace
}  // namespace sd::testing
