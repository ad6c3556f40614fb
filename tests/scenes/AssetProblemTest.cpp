// A broken install, one damaged or missing file of each kind: the game either plays on (a
// file it can do without) or says which file is wrong and what to do, on a screen read back
// from the interface tree; never a blank screen. A program of its own: the caches of a run
// (decoded sounds, the level scene's tables) must start from a whole install.
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include "playthrough/MenuRoad.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/ScreenNames.h"
#include "support/TempFolder.h"
#include "xcry/XCryData.h"

namespace sd {
namespace {

namespace N = ScreenNames;
namespace fs = std::filesystem;
using Keys = PrefKeysManager;

// What the player sees.
enum class Sees {
    Plays,           // the menu works and the level starts with its car
    MenuError,       // the error screen in place of the menu, with QUIT only
    LevelSelection,  // back at level selection with the level's message; level 2 still plays
};

class AssetProblemTest : public ::testing::Test {
protected:
    AssetProblemTest() {
        Log::SetStderrEnabled(false);
        AssetDatabase::SetTexturePlaceholders(true);  // as the game runs
        XCryData::SetBrokenMeshesFailTheirLevels(true);
    }
    ~AssetProblemTest() override {
        engine.reset();
        PreferenceStore::SetCurrent(nullptr);
        Resources::Reset();
        AssetDatabase::Reset();
        AssetDatabase::SetTexturePlaceholders(false);
        XCryData::SetBrokenMeshesFailTheirLevels(false);
        Log::SetStderrEnabled(true);
    }

    void StartGame() {
        engine.reset();
        PreferenceStore::SetCurrent(nullptr);
        fs::remove(prefsPath);
        PreferenceStore::SetCurrent(PreferenceStore::OpenForGame(prefsPath));
        PrefStore::SetString(Keys::CURRENT_USER_NAME_KEY, "Ada");
        PrefStore::SetLong(Keys::TIME_STAMP_KEY, std::time(nullptr));  // reward claimed
        PrefStore::SetBool("lvl1_0", false);                           // level 2 is open
        engine = std::make_unique<Engine>();
        engine->SetBuildList(GameBuildList());
        engine->LoadSceneNow(kMenuScene);
        engine->StepFrames(2);
    }
    bool Shown(const std::string& name) const {
        Entity* e = engine->FindEntity(name);
        return e && e->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& name) const {
        Entity* e = engine->FindEntity(name);
        Text* t = e ? e->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    bool Tap(const std::string& name) {
        Entity* e = engine->FindEntity(name);
        Button* b = e ? e->GetComponent<Button>() : nullptr;
        if (!b) return false;
        const bool clicked = b->Click();
        engine->StepFrame();
        return clicked;
    }
    // Steps until the car of the level is spawned, or `name` shows; false after 5 s.
    bool WaitFor(const std::function<bool()>& done) {
        for (float t = 0; t < 5; t += engine->FixedFrameTime()) {
            if (done()) return true;
            engine->StepFrame();
        }
        return done();
    }
    bool CarSpawned() const { return LevelPlays(*engine); }
    void ChooseLevel(int level) {
        ASSERT_NO_THROW({
            OpenCarSelection(*engine, HeadlessFrames(*engine), 0, level);
            TapMenuButton(*engine, HeadlessFrames(*engine), N::CarStartButton, "car selection");
        });
    }

    testing::TempFolder folder;
    std::string prefsPath = folder.File("prefs.sqlite");
    std::unique_ptr<Engine> engine;
};

// Sounds are decoded once per run and the menu loads them all, so this comes first: missing
// and damaged sound files are silence, each said once naming it, and the game plays.
TEST_F(AssetProblemTest, MissingOrDamagedSoundsAreSilence) {
    const std::string junk = folder.File("junk.wav");
    testing::WriteBytes(junk, "not a sound");
    Resources::Redirect("Audio/EngineLoop", junk);
    Resources::Redirect("Audio/ButtonTap", folder.File("gone.wav"));
    LogCapture log;
    StartGame();
    ASSERT_FALSE(Shown(N::AssetErrorScreen));
    // The menu's car has its engine sound, and taps play the tap sound; the level scene is
    // left alone here (it keeps the tables it loads once).
    ASSERT_TRUE(Tap(N::PlayButton));
    ASSERT_TRUE(Tap(N::ModeButton(0)));
    EXPECT_TRUE(Shown(N::LevelsScreen));
    for (const char* name : {"Audio/EngineLoop", "Audio/ButtonTap"}) {
        int lines = 0;
        for (const LogLine& line : log.Lines())
            if (line.text.find(name) != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << name;
    }
}

// The level scene itself cannot be built (its mode table is damaged): its error screen offers
// the way back to the menu, which works, and QUIT. First in the program: the level scene keeps
// the tables it loaded once for the rest of the run.
TEST_F(AssetProblemTest, ALevelSceneThatCannotBeBuiltOffersTheMenu) {
    Resources::SetText("data/modes", "{");
    StartGame();
    ChooseLevel(0);
    ASSERT_TRUE(WaitFor([&] { return Shown(N::AssetErrorScreen); }));
    EXPECT_EQ(engine->ActiveSceneIndex(), kLevelScene);
    EXPECT_NE(TextOf(N::AssetErrorText).find("data/modes"), std::string::npos);
    EXPECT_TRUE(Shown(N::AssetErrorQuitButton));
    ASSERT_TRUE(Tap(N::AssetErrorMenuButton));
    engine->StepFrames(2);
    EXPECT_EQ(engine->ActiveSceneIndex(), kMenuScene);
    EXPECT_TRUE(Shown(N::MainScreen));
}

// One damaged file of a kind, in a run of its own, and what the player sees.
struct KindCase {
    const char* kind;
    std::function<void()> damage;
    Sees sees;
    const char* named;       // in the message shown, or in a warning when the game plays on
    bool othersPlay = true;  // (level selection) level 2 still plays
};

class AssetKindTest : public AssetProblemTest {
protected:
    AssetKindTest() { testing::WriteBytes(junk, "not what it claims to be"); }

    void Check(const KindCase& c) {
        SCOPED_TRACE(c.kind);
        Resources::Reset();
        AssetDatabase::Reset();
        c.damage();
        LogCapture log;
        StartGame();
        switch (c.sees) {
            case Sees::Plays:
                ASSERT_FALSE(Shown(N::AssetErrorScreen));
                ChooseLevel(0);
                EXPECT_TRUE(WaitFor([&] { return CarSpawned(); }));
                EXPECT_TRUE(log.Contains(c.named, LogLevel::Warning)) << "one line names the file";
                break;
            case Sees::MenuError:
                ASSERT_TRUE(Shown(N::AssetErrorScreen));
                EXPECT_FALSE(Shown(N::MainScreen)) << "nothing half-built stays";
                EXPECT_NE(TextOf(N::AssetErrorText).find(c.named), std::string::npos)
                    << TextOf(N::AssetErrorText);
                EXPECT_NE(TextOf(N::AssetErrorAdvice).find("make content"), std::string::npos);
                EXPECT_TRUE(Shown(N::AssetErrorQuitButton));
                EXPECT_FALSE(Shown(N::AssetErrorMenuButton)) << "the menu is what failed";
                break;
            case Sees::LevelSelection: {
                ChooseLevel(0);
                ASSERT_TRUE(WaitFor([&] { return Shown(N::LevelProblemPopup); }));
                EXPECT_EQ(engine->ActiveSceneIndex(), kMenuScene);
                EXPECT_TRUE(Shown(N::LevelsScreen));
                const std::string text = TextOf(N::LevelProblemText);
                EXPECT_NE(text.find(c.named), std::string::npos) << text;
                EXPECT_NE(text.find("make content"), std::string::npos) << text;
                ASSERT_TRUE(Tap(N::LevelProblemOkButton));
                EXPECT_FALSE(Shown(N::LevelProblemPopup));
                if (c.othersPlay) {
                    ASSERT_TRUE(Tap(N::LevelButton(1)));
                    ASSERT_TRUE(Tap(N::LevelPlayButton));
                    ASSERT_TRUE(Tap(N::CarStartButton));
                    EXPECT_TRUE(WaitFor([&] { return CarSpawned(); })) << "level 2 plays";
                }
                break;
            }
        }
    }

    const std::string junk = folder.File("junk.bin");
    const std::string gone = folder.File("gone.json");
};

// Files the game can do without, and files the menu needs.
TEST_F(AssetKindTest, OptionalAndMenuFilesPlayOnOrSayWhichFileAndWhatToDo) {
    const std::string catalog = Resources::LoadText("AssetCatalog");
    const KindCase cases[] = {
        {"a level picture", [&] { Resources::Redirect("levels/thumbs/06", junk); }, Sees::Plays,
         "Thumbs/06"},
        {"a texture", [&] { Resources::Redirect("textures/Asphalt", junk); }, Sees::Plays,
         "textures/Asphalt"},
        {"the Levels data table",
         [&] { Resources::SetText("data/levels", "{\"TotalLevels\": 150,,}"); }, Sees::MenuError,
         "data/levels"},
        {"the asset catalogue, cut short",
         [&] { Resources::SetText("AssetCatalog", catalog.substr(0, 2000)); }, Sees::MenuError,
         "AssetCatalog"},
        {"a car's mesh", [&] { Resources::Redirect("meshes/car_hatchback_body", gone); },
         Sees::MenuError, "gone.json"},
    };
    for (const KindCase& c : cases) Check(c);
}

// A level's own files fail that level alone; the tables all levels share fail every level.
TEST_F(AssetKindTest, LevelFilesSendTheLevelBackToLevelSelectionWithWhichFile) {
    const std::string levelText = Resources::LoadText("dta");
    const KindCase cases[] = {
        {"the first level's line, cut",
         [&] {
             const size_t end = levelText.find('\n');
             Resources::SetText("dta", levelText.substr(0, end / 2) + levelText.substr(end));
         },
         Sees::LevelSelection, "Level 1 of NEWBIE"},
        {"the first level's road mesh", [&] { Resources::Redirect("meshes/levels/00_road", gone); },
         Sees::LevelSelection, "gone.json"},
        {"the level tables", [&] { Resources::SetText("XCryData", "{\"meshes\": ["); },
         Sees::LevelSelection, "XCryData", false},
    };
    for (const KindCase& c : cases) Check(c);
}

}  // namespace
}  // namespace sd
