// The level files in assets/ against each other: the level text, the scenes it is made from,
// the Levels asset and the level pictures.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/resources/Resources.h"

#include "content/ContentNames.h"
#include "levelgen/LevelFiles.h"
#include "levelgen/LevelPlan.h"
#include "progress/Levels.h"

namespace sd::testing {
namespace {

namespace fs = std::filesystem;

int LineCount(const std::string& text) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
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

// The shipped scenes and their surface meshes are what the generator makes now: a change to
// the generator (or to an authored scene) that was not followed by `make levels` shows here.
TEST(ShippedLevelsTest, ScenesAndSurfaceMeshesAreUpToDate) {
    const fs::path assets = Resources::AssetsDir();
    for (int level = 0; level <= kLastGeneratedLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelFiles made = MakeLevelFiles(level);
        const fs::path scene = assets / "levels" / "scenes" / made.sceneFileName;
        ASSERT_TRUE(fs::exists(scene));
        EXPECT_TRUE(Resources::ReadFile(scene) == made.sceneText) << "run make levels";
        EXPECT_EQ(made.meshes.size(), 2u) << "a road and a ground";
        for (const MeshFile& m : made.meshes) {
            SCOPED_TRACE(m.fileName);
            const fs::path mesh = assets / "meshes" / m.fileName;
            ASSERT_TRUE(fs::exists(mesh));
            EXPECT_TRUE(Resources::ReadFile(mesh) == m.text) << "run make levels";
        }
    }
}

}  // namespace
}  // namespace sd::testing
