/*
 * Builds the steering feel screen and keeps its look in line with the stored preferences. The
 * builder lays out three rows in one panel, two of choices and one with a single wide button, and
 * gives the view component references to the choice buttons and the note. Taps only write to
 * ControlPrefs; the view reads the values back on each update and recolours the buttons, so no tap
 * handler has to change a button's look.
 */
#include "scenes/SteeringFeelScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/GameInput.h"
#include "platform/ui/FocusOnShow.h"

#include "scenes/ControlPrefs.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr float kRowHeight = ButtonHeight + Gap;
constexpr float kLabelWidth = 260;
constexpr float kChoiceWidth = 180;

// Shows the stored choices in the primary colour and what tilt reads from.
class SteeringFeelView : public Component {
    SD_COMPONENT(SteeringFeelView)
public:
    // Filled in step order by the builder, since Highlight compares list positions with the stored
    // step.
    std::vector<Ref<Button>> sensitivityButtons, deadZoneButtons;
    Ref<Text> tiltNote;

    void OnUpdate() override {
        Highlight(sensitivityButtons, ControlPrefs::Sensitivity());
        Highlight(deadZoneButtons, ControlPrefs::DeadZone());
        if (Text* note = tiltNote.Get()) {
            const GameInput& input = GameInput::Get();
            // Whole degrees for display: 12.6 reads 13, and -0.4 reads 0 without a minus sign.
            const int neutral = static_cast<int>(std::lround(input.settings.tiltNeutral));
            const std::string text =
                input.TiltSourceInUse() == TiltSource::ControllerSensor
                    ? "Hold the controller as you drive straight, then press. Neutral: " +
                          std::to_string(neutral) + " degrees."
                    : "No motion sensor found: tilt steers with the steer keys.";
            if (note->text != text) note->text = text;
        }
    }

private:
    static void Highlight(const std::vector<Ref<Button>>& buttons, int chosen) {
        // A step outside the list leaves all buttons secondary.
        for (size_t i = 0; i < buttons.size(); ++i) {
            Button* b = buttons[i].Get();
            if (!b) continue;
            const auto style =
                static_cast<int>(i) == chosen ? ButtonStyle::Primary : ButtonStyle::Secondary;
            if (auto* face = b->GetComponent<Image>()) SetButtonFace(*face, style);
            if (Entity* label = b->GetEntity().FindChild("Label"))
                if (auto* text = label->GetComponent<Text>()) text->color = ButtonTextColor(style);
        }
    }
};

void RowLabel(Entity& panel, const std::string& name, const std::string& text, int row) {
    Text& label = MakeLabel(panel, name, text, ButtonSize, TextOnPanel, true, Align::Left);
    Place(label.GetEntity(), TopLeft, {kLabelWidth, ButtonHeight},
          {Margin, -Margin - static_cast<float>(row) * kRowHeight});
}

// Uses the same row offset as RowLabel, so labels and buttons line up. Column 2 starts at Margin +
// 260 + 2 * (180 + Gap); y is negative because rows run down from the panel's top.
Vector2 Slot(int row, int column) {
    return {Margin + kLabelWidth + static_cast<float>(column) * (kChoiceWidth + Gap),
            -Margin - static_cast<float>(row) * kRowHeight};
}

}  // namespace

Entity& BuildSteeringFeelScreen(Entity& parent, std::function<void()> onBack) {
    Entity& screen = MakeScreen(parent, N::SteeringFeelScreen);
    MakeHeading(screen, "STEERING FEEL");
    Button& back = MakeBackButton(screen, N::SteeringFeelBackButton);
    // Calling an empty std::function throws, so a screen built without a back action needs the
    // test.
    OnTap(back, [onBack] {
        if (onBack) onBack();
    });
    // Room for three choice columns and the two gaps between them. The loop below makes kFeelSteps
    // columns, so the 3 and that constant must agree.
    constexpr float width = 2 * Margin + kLabelWidth + 3 * kChoiceWidth + 2 * Gap;
    // Each row height includes a gap, but three rows have only two gaps between them, so one is
    // taken off.
    constexpr float height = 3 * kRowHeight + 2 * Margin - Gap;
    // On a portrait screen (720 across) the panel is wider than the screen: it shrinks to fit.
    constexpr float tallScale = (720 - 2 * Margin) / width;
    Entity& panel = MakePanel(screen, "SteeringFeelPanel", Center, {width, height});
    PlaceTall(panel, Center, {width, height}, {0, 0}, tallScale);
    auto& view = screen.AddComponent<SteeringFeelView>();

    RowLabel(panel, "SensitivityLabel", "SENSITIVITY", 0);
    RowLabel(panel, "DeadZoneLabel", "DEAD ZONE", 1);
    for (int step = 0; step < ControlPrefs::kFeelSteps; ++step) {
        Button& s = MakeButton(panel, N::SensitivityButton(step),
                               ControlPrefs::kSensitivityCaptions[step], ButtonStyle::Secondary,
                               TopLeft, {kChoiceWidth, ButtonHeight}, Slot(0, step));
        // The step is captured by value because the loop variable is gone by the time of a tap.
        OnTap(s, [step] { ControlPrefs::SetSensitivity(step); });
        view.sensitivityButtons.emplace_back(&s);
        Button& d = MakeButton(panel, N::DeadZoneButton(step),
                               ControlPrefs::kDeadZoneCaptions[step], ButtonStyle::Secondary,
                               TopLeft, {kChoiceWidth, ButtonHeight}, Slot(1, step));
        OnTap(d, [step] { ControlPrefs::SetDeadZone(step); });
        view.deadZoneButtons.emplace_back(&d);
    }
    RowLabel(panel, "TiltLabel", "TILT", 2);
    Button& neutral =
        MakeButton(panel, N::TiltNeutralButton, "SET TILT NEUTRAL HERE", ButtonStyle::Secondary,
                   TopLeft, {3 * kChoiceWidth + 2 * Gap, ButtonHeight}, Slot(2, 0));
    OnTap(neutral, [] { ControlPrefs::SetTiltNeutralHere(); });

    Text& note = MakeLabel(screen, "TiltNeutralNote", "", BodySize, TextOnPrimary, true);
    // The note belongs to the screen, not the panel, and is placed from the centre: half the
    // panel's height, a gap, and 20 for half the note's own height leave exactly one gap between
    // them.
    Place(note.GetEntity(), Center, {width, 40}, {0, -height / 2 - Gap - 20});
    // In portrait the panel shrinks by tallScale, so its half height is scaled before the same gap
    // is added.
    PlaceTall(note.GetEntity(), Center, {720 - 2 * Margin, 40},
              {0, -height * tallScale / 2 - Gap - 20});
    view.tiltNote = &note;
    // front() needs a non-empty list, so kFeelSteps must be at least 1.
    if (Button* first = view.sensitivityButtons.front().Get())
        screen.AddComponent<FocusOnShow>().target = first;
    return screen;
}

}  // namespace sd
