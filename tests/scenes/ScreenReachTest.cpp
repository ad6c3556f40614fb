// Every screen of the game at four window sizes (a phone held upright among them), as a player
// without a pointer meets it: each control of the screen on top can be selected (it is on
// screen and nothing covers its middle), and the arrows alone lead from any of them to all the
// others. Upright at 720 pixels across, no text of the screen is set below 14 pixels.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiPointerInput.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "gameplay/GameManager.h"
#include "gameplay/LevelComplete.h"
#include "playthrough/MenuRoad.h"
#include "playthrough/PlayerTap.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/BuildList.h"
#include "scenes/ScreenNames.h"
#include "scenes/WhyScreen.h"
#include "support/SceneSteps.h"

namespace sd {
namespace {

namespace N = ScreenNames;
using testing::Fail;
using testing::Finish;
using testing::ToLevel;

// Takes the game to each screen in a table and checks its controls there, once per window size.
// For each case the test makes a new store and engine, sets the window size, loads the menu and
// lets reach go to the screen. It then compares what the layout has drawn and a tap can hit with
// what UiNavigation offers for selection, and follows the arrows from the first control to see
// which they lead to. The window size, current store and log setting outlive an engine, so the
// fixture puts them back.
struct ScreenCase {
    const char* top;  // the entity holding the screen or popup on top
    bool returning;   // a registered player, else the first start
    std::function<void(Engine&)> reach;
};

// Taps as a player would, so a button that cannot be tapped fails here with the reason.
// ASSERT_TRUE leaves only this helper, not the reach that called it; the test therefore asks
// HasFatalFailure once reach has returned.
void Tap(Engine& engine, const std::string& name) {
    const TapResult tap = TapAsPlayer(engine, name);
    ASSERT_TRUE(tap.tapped) << tap.message;
    engine.StepFrame();
}

const std::vector<ScreenCase>& Cases() {
    // The table is static and outlives this local, so the entries that use it capture it by copy;
    // a reference would dangle once Cases has returned.
    auto claim = [](Engine& e) { Tap(e, N::ClaimDailyRewardButton); };
    static const std::vector<ScreenCase> cases = {
        {N::RegistrationPanel, false, [](Engine&) {}},
        {N::StartingRewardPanel, false,
         [](Engine& e) {
             e.FindEntity(N::NameInput)->GetComponent<InputField>()->Type("Ada");
             Tap(e, N::RegisterButton);
         }},
        {N::DailyRewardPopup, true, [](Engine&) {}},
        {N::MainScreen, true, claim},
        {N::ExitPopup, true,
         [=](Engine& e) {
             claim(e);
             Tap(e, N::QuitButton);
         }},
        {N::ModesScreen, true,
         [=](Engine& e) {
             claim(e);
             Tap(e, N::PlayButton);
         }},
        {N::LevelsScreen, true,
         [=](Engine& e) {
             claim(e);
             Tap(e, N::PlayButton);
             Tap(e, N::ModeButton(0));
         }},
        {N::CarsScreen, true,
         [=](Engine& e) {
             claim(e);
             OpenCarSelection(e, HeadlessFrames(e), 0, 0);
         }},
        {N::SettingsScreen, true,
         [=](Engine& e) {
             claim(e);
             Tap(e, N::SettingsButton);
         }},
        {N::ControlsScreen, true,
         [=](Engine& e) {
             claim(e);
             Tap(e, N::SettingsButton);
             Tap(e, N::ControlsButton);
         }},
        {N::SteeringFeelScreen, true,
         [=](Engine& e) {
             claim(e);
             Tap(e, N::SettingsButton);
             Tap(e, N::SteeringFeelButton);
         }},
        {N::Hud, true, [](Engine& e) { ToLevel(e, 5); }},
        {N::PauseScreen, true,
         [](Engine& e) {
             ToLevel(e, 5);
             Tap(e, N::PauseButton);
         }},
        {N::ControlsScreen, true,
         [](Engine& e) {
             // The controls screen a second time, now opened from the pause of a level instead of
             // from the menu's settings. Both cases carry the same name in a failure's trace.
             ToLevel(e, 5);
             Tap(e, N::PauseButton);
             Tap(e, N::PauseControlsButton);
         }},
        {N::FailedScreen, true, [](Engine& e) { Fail(e); }},
        {N::WhyScreen, true,
         [](Engine& e) {
             Fail(e);
             Tap(e, N::WhyButton);
         }},
        {N::CompletedScreen, true, [](Engine& e) { Finish(e, 3); }},
        {N::GameCompletedScreen, true,
         [](Engine& e) {
             Finish(e, 49);
             Tap(e, N::NextButton);
         }},
    };
    return cases;
}

// The three kinds are asked one by one for their own IsUsable. Any other component counts as no
// control, so a new kind of control has to be added here or the test passes over it.
bool IsUsableControl(const Component& c) {
    if (auto* b = dynamic_cast<const Button*>(&c)) return b->IsUsable();
    if (auto* t = dynamic_cast<const Toggle*>(&c)) return t->IsUsable();
    if (auto* f = dynamic_cast<const InputField*>(&c)) return f->IsUsable();
    return false;
}

std::string NameOf(const Component* c) { return c ? c->GetEntity().name : "<none>"; }

// The parameter is the window size. Setup and clean-up sit in the constructor and destructor, so
// they also hold when a failed ASSERT ends the test early.
class ScreenReachTest : public ::testing::TestWithParam<Vector2> {
protected:
    ScreenReachTest() { Log::SetStderrEnabled(false); }
    ~ScreenReachTest() override {
        // Back to 1280 by 720, so that tests run later in the same process do not inherit this
        // test's size.
        UiScreen::SetSize({1280, 720});
        PreferenceStore::SetCurrent(nullptr);
        Log::SetStderrEnabled(true);
    }
};

// One run goes through the whole table at one size. EXPECT failures are collected and the run goes
// on; a fatal one ends it, and the remaining screens are not looked at for that size.
TEST_P(ScreenReachTest, EveryControlOnTopIsSelectableAndTheArrowsLeadToEachOfThem) {
    for (const ScreenCase& c : Cases()) {
        SCOPED_TRACE(c.top);
        PreferenceStore::SetCurrent(PreferenceStore::OpenInMemory());
        if (c.returning) {
            // With a name and a time stamp far in the past, the menu opens for a known player with
            // the daily reward due, which the claim step relies on.
            PrefStore::SetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "Ada");
            PrefStore::SetLong(PrefKeysManager::TIME_STAMP_KEY, 1);
        }
        Engine engine;
        Engine::CurrentScope scope(engine);
        // Set before the menu is loaded, so the screens are laid out for this size from their
        // first frame.
        UiScreen::SetSize(GetParam());
        engine.SetBuildList(GameBuildList());
        engine.LoadSceneNow(kMenuScene);
        engine.StepSeconds(0.5f);
        c.reach(engine);
        if (HasFatalFailure()) return;
        engine.StepSeconds(0.5f);  // faded in

        Entity* top = engine.FindEntity(c.top);
        ASSERT_TRUE(top && top->ActiveInHierarchy());
        const std::vector<Component*> selectable = UiNavigation::Selectables();
        // A set for the lookups below; the vector keeps the order, and its first entry is where
        // the walk by arrows starts.
        const std::set<Component*> reachable(selectable.begin(), selectable.end());
        // Every usable control drawn on the screen on top lies wholly on screen, and a tap on
        // its middle reaches it, or a control of the same screen over it (a level's lock).
        const Vector2 screen = UiScreen::Size();
        const std::vector<UiHitTarget> targets = UiHitTargets(screen);
        // Climbs from the entity through its parents, so the top entity itself and everything
        // beneath it count as on top.
        auto onTop = [&](const Entity* e) {
            for (const Transform* t = &e->GetTransform(); t; t = t->Parent())
                if (&t->GetEntity() == top) return true;
            return false;
        };
        int controls = 0;
        top->Walk(false, [&](Entity& e) {
            for (const auto& component : e.Components()) {
                if (!component->Enabled() || !IsUsableControl(*component)) continue;
                const UiHitTarget* face = nullptr;
                // A target may belong to a child, such as a picture on a button, so it is matched
                // by the entity that handles its pointer. The first match is kept as the control's
                // face.
                for (const UiHitTarget& t : targets)
                    if (PointerHandlerOf(t.entity) == &e && !face) face = &t;
                if (!face) continue;  // not drawn (an ad view without an ad)
                ++controls;
                // Both corners inside the window mean that the whole rectangle is.
                const UiRect window{0, 0, screen.x, screen.y};
                EXPECT_TRUE(window.Contains(face->rect.Min()) && window.Contains(face->rect.Max()))
                    << e.name << " reaches off screen: " << face->rect.x << ", " << face->rect.y
                    << " size " << face->rect.width << " x " << face->rect.height;
                // A control that a tap reaches must also be selectable. If something else takes
                // the tap, that is accepted only when the taker belongs to the same screen; a tap
                // that nothing takes fails.
                const TapReach tap = ReachAsPlayer(e);
                if (tap.reached) {
                    EXPECT_TRUE(reachable.count(component.get()))
                        << e.name << " cannot be selected";
                } else {
                    EXPECT_TRUE(tap.taker && onTop(tap.taker)) << tap.message;
                }
            }
            return true;
        });
        // Without this, a screen on which no control was found would pass, since the checks above
        // would not have run.
        EXPECT_GT(controls, 0);
        // Of the four sizes only the upright one, 720 by 1280, is this wide.
        if (screen.x == 720) {
            top->Walk(false, [&](Entity& e) {
                const Text* t = e.GetComponent<Text>();
                if (!t || !t->Enabled() || t->text.empty() || !e.ActiveInHierarchy()) return true;
                const UiPlacement p = PlacementOf(e);
                // The size as drawn: a font size of 28 at 0.5 pixels per unit and scale 1 gives 14
                // and passes, while a scale of 0.9 gives 12.6 and fails. The smaller of the two
                // scales counts, and fabs keeps a mirrored text from giving a negative size.
                const float px = static_cast<float>(t->fontSize) * p.pixelsPerUnit *
                                 std::min(std::fabs(p.scale.x), std::fabs(p.scale.y));
                EXPECT_GE(px, 14.0f) << e.name << " '" << t->text << "' is set at " << px << " px";
                return true;
            });
        }
        // Nothing behind the screen on top is selectable.
        for (Component* s : selectable)
            EXPECT_TRUE(onTop(&s->GetEntity()))
                << NameOf(s) << " behind " << c.top << " can be selected";
        // From the first control, the arrows lead to every other (Up and Down alone where
        // Left and Right are the screen's own, as car selection steps its cars with them).
        ASSERT_FALSE(selectable.empty());
        const bool sideStepsTaken = UiNavigation::SideStepsTaken();
        std::set<Component*> seen{selectable.front()};
        std::vector<Component*> todo{selectable.front()};
        while (!todo.empty()) {
            Component* from = todo.back();
            todo.pop_back();
            for (NavigateDirection d : {NavigateDirection::Up, NavigateDirection::Down,
                                        NavigateDirection::Left, NavigateDirection::Right}) {
                const bool side = d == NavigateDirection::Left || d == NavigateDirection::Right;
                if (side && sideStepsTaken) continue;
                // Selected again before each direction, because the previous Move may have taken
                // the selection elsewhere.
                UiNavigation::Select(from);
                UiNavigation::Move(d);
                Component* to = UiNavigation::Selected();
                // insert reports true only for a control not met before, so each is queued once
                // and the loop ends even where the arrows lead round in a circle.
                if (to && seen.insert(to).second) todo.push_back(to);
            }
        }
        for (Component* s : selectable)
            EXPECT_TRUE(seen.count(s)) << NameOf(s) << " is not reached by the arrows";
        // Clears the selection while this engine still exists, so the next case does not start
        // with a control that has been destroyed.
        UiNavigation::Select(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenReachTest,
                         ::testing::Values(Vector2{1280, 720}, Vector2{1024, 768},
                                           Vector2{2560, 1080}, Vector2{720, 1280}),
                         [](const ::testing::TestParamInfo<Vector2>& info) {
                             // Names the instances like 1280x720. The cast to int matters:
                             // to_string of a float would give 1280.000000, and GoogleTest does
                             // not allow a dot in a test name.
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
}  // namespace sd
