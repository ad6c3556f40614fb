#include <gtest/gtest.h>

#include "content/CarTemplates.h"
#include "content/ContentNames.h"
#include "progress/Levels.h"

namespace sd::testing {
namespace {

TEST(ContentNamesTest, ThePackagedLevelsAssetFindsEveryCarInDisplayOrder) {
    LevelsAssetNames names;
    AddContentTemplates(names);
    // The asset also names its level button, which the interface side provides.
    names.templates["UI/LevelButton"] = Template::Create("UI/LevelButton");
    Levels levels = Levels::LoadPackaged(names);
    ASSERT_EQ(levels.CarsTemplates.size(), 5u);
    for (size_t i = 0; i < levels.CarsTemplates.size(); ++i)
        EXPECT_EQ(levels.CarsTemplates[i]->Name(), "Cars/Car" + std::to_string(i));
    EXPECT_EQ(levels.CarsTemplates.size(), levels.CarsLocksLevels.size());
}

}  // namespace
}  // namespace sd::testing
