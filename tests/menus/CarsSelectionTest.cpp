#include <vector>

#include <gtest/gtest.h>

#include "menus/CarsSelection.h"
#include "menus/MenusFixture.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

// Must stay the position of the "Game" entry in the fixture's build list, whose setup counts the
// loads.
constexpr int kGameScene = 2;

// The car screen of the menu scene (scene 0 of a build list whose scene 2 counts its loads):
// a spawn spot, the note panel with its label, the start button, the effect and the loader.
class CarsSelectionTest : public testing::MenusTest {
protected:
    CarsSelectionTest() {
        engine.SetBuildList({{"Menu", [](Scene&) {}},
                             {"Unused", [](Scene&) {}},
                             {"Game", [this](Scene&) { ++gameLoads; }}});
        // Make() creates entities in the active scene, so one has to be loaded before AddScreen
        // runs.
        engine.LoadSceneNow(0);
    }

    // Cars named Car0, Car1... with these unlock counts; every car locked in the asset.
    void SetCars(std::vector<int> lockLevels) {
        levels->CarsTemplates.clear();
        for (size_t i = 0; i < lockLevels.size(); ++i)
            levels->CarsTemplates.push_back(Template::Create("Car" + std::to_string(i)));
        // Templates, counts and lock flags are parallel arrays: index i is the same car in all
        // three.
        levels->CarsLocksLevels = lockLevels;
        levels->CarLocks.assign(lockLevels.size(), true);
    }

    CarsSelection& AddScreen() {
        spot = &Make("SpawnPoint");
        spot->GetTransform().SetPosition({1, 0, 2});
        note = &Make("NotePanel");
        // The label is a child of the panel, so hiding the panel hides the text with it.
        status = &Label("Status", note);
        start = &MakeButton("Start");
        effect = &Make("Sparks").AddComponent<ParticleEffect>();
        auto& loader = Make("Loader").AddComponent<LoadScene>();
        auto& s = Make("CarsSelection").AddComponent<CarsSelection>();
        s.LevelsData = levels;
        s.statusText = status;
        s.SpawnPoint = spot;
        s.particalFromScene = effect;
        s.startBtn = &start->GetEntity();
        s.SceneLoader = &loader;
        return s;
    }
    // The name of the one car standing in the scene (after the frame's destruction).
    std::string ShownCar() {
        // The screen's own entity also begins with "Car" and is left out by name. A replaced car
        // may still be among the roots, so those marked for destruction are skipped.
        std::vector<std::string> cars;
        for (Entity* root : scene().Roots())
            if (root->name.rfind("Car", 0) == 0 && root->name != "CarsSelection" &&
                !root->IsDestroyRequested())
                cars.push_back(root->name);
        // With no car or several, the count is returned, so a failed comparison prints for example
        // "cars: 2".
        return cars.size() == 1 ? cars[0] : "cars: " + std::to_string(cars.size());
    }

    int gameLoads = 0;
    Entity* spot = nullptr;
    Entity* note = nullptr;
    Text* status = nullptr;
    Button* start = nullptr;
    ParticleEffect* effect = nullptr;
};

TEST(CarsSelectionNote, SaysTheCompletedLevelsThatOpenTheCar) {
    struct Case {
        int needed, done;
        const char* note;
    } cases[] = {
        {50, 12, "Finish 50 levels to unlock (12 done)"},
        {120, 0, "Finish 120 levels to unlock (0 done)"},
        {1, 0, "Finish 1 level to unlock (0 done)"},
        {0, 0, "Finish 1 level to unlock (0 done)"},  // a count of 0 cannot be locked: say 1
    };
    for (const Case& c : cases) EXPECT_EQ(CarsSelection::LockNote(c.needed, c.done), c.note);
}

TEST_F(CarsSelectionTest, LockedCarsShowTheirNoteAndCannotStart) {
    SetCars({0, 50, 120, 7});
    PrefStore::SetInt("currentCar", 0);
    CarsSelection& s = AddScreen();
    engine.StepFrame();
    EXPECT_EQ(ShownCar(), "Car0");
    EXPECT_FALSE(note->ActiveSelf());
    EXPECT_TRUE(start->interactable);

    // Car 3 opens at 7 and takes cars 1 and 2 with it: 7 is what opens each of them.
    const char* notes[] = {"Finish 7 levels to unlock (0 done)",
                           "Finish 7 levels to unlock (0 done)",
                           "Finish 7 levels to unlock (0 done)"};
    for (const char* expected : notes) {
        SCOPED_TRACE(expected);
        s.NextCar();
        engine.StepFrame();
        EXPECT_EQ(status->text, expected);
        EXPECT_TRUE(note->ActiveSelf());
        EXPECT_FALSE(start->Click());
        EXPECT_EQ(PrefStore::GetInt("currentCar", -1), 0);  // a locked car is never stored
    }
    EXPECT_EQ(ShownCar(), "Car3");
    EXPECT_EQ(s.LastCar->GetTransform().Position(), (Vector3{1, 0, 2}));
}

TEST_F(CarsSelectionTest, EveryCarUpToTheLastMetCountOpens) {
    SetCars({0, 10, 5, 40});
    PrefStore::SetInt("allLevels", 6);
    CarsSelection& s = AddScreen();
    engine.StepFrame();
    // With 6 levels done, the last count met is the 5 of car 2, so locks is 2 and cars 0 to 2
    // open.
    EXPECT_EQ(s.locks, 2);
    EXPECT_EQ(levels->CarLocks,
              (std::vector<bool>{false, false, false, true}));  // car 1 too, its 10 unmet
    EXPECT_FALSE(PrefStore::HasKey("CarLocks"));                // in memory only
}

TEST_F(CarsSelectionTest, SteppingPastALockedCarStoresTheNextUnlockedOne) {
    SetCars({0, 50, 60});
    // Has to follow SetCars, which marks every car locked.
    levels->CarLocks = {true, true, false};  // car 2 open in the asset itself
    CarsSelection& s = AddScreen();
    engine.StepFrame();
    EXPECT_EQ(PrefStore::GetInt("currentCar", -1), 0);
    s.NextCar();
    EXPECT_EQ(PrefStore::GetInt("currentCar", -1), 0);
    s.NextCar();
    EXPECT_EQ(PrefStore::GetInt("currentCar", -1), 2);
    EXPECT_FALSE(note->ActiveSelf());
    // Back on locked car 1, so the stored choice stays at car 2.
    s.PreviousCar();
    EXPECT_EQ(PrefStore::GetInt("currentCar", -1), 2);
}

TEST_F(CarsSelectionTest, NoStepPastEitherEndAndOneEffectPerChange) {
    SetCars({0, 0});
    CarsSelection& s = AddScreen();
    engine.StepFrame();
    EXPECT_EQ(effect->PlayCount(), 1);
    s.PreviousCar();
    EXPECT_EQ(effect->PlayCount(), 1);
    // The first step shows car 1 and plays the effect; the second is at the end and does neither.
    s.NextCar();
    s.NextCar();
    engine.StepFrame();
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(effect->PlayCount(), 2);
    EXPECT_EQ(ShownCar(), "Car1");  // the earlier car went
}

TEST_F(CarsSelectionTest, StartLoadsTheGameSceneOnceAfterTheDelay) {
    SetCars({0});
    CarsSelection& s = AddScreen();
    engine.StepFrame();
    start->Click();
    engine.StepFrames(5);
    start->Click();  // a second press within the delay starts nothing more
    EXPECT_EQ(s.RunningRoutineCount(), 1);
    // Counted from the first press, 5 + 12 frames.
    engine.StepFrames(12);  // 17 frames: just under 0.3 s
    EXPECT_EQ(gameLoads, 0);
    engine.StepSeconds(1);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_EQ(engine.ActiveSceneIndex(), kGameScene);
}

}  // namespace
}  // namespace sd
