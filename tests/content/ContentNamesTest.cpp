#include <gtest/gtest.h>

#include "content/CarTemplates.h"
#include "content/ContentNames.h"
#include "content/TrafficTemplates.h"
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

TEST(ContentNamesTest, TrafficTemplatesHaveFourFindableWheelsEach) {
    std::vector<TemplateRef> traffic = MakeTrafficTemplates();
    ASSERT_GE(traffic.size(), 3u);
    for (const TemplateRef& t : traffic) {
        SCOPED_TRACE(t->Name());
        int wheels = 0;
        for (const char* n :
             {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel", "RearRightWheel"})
            wheels += t->Root().FindChild(n) ? 1 : 0;
        EXPECT_EQ(wheels, 4);
    }
}

}  // namespace
}  // namespace sd::testing
