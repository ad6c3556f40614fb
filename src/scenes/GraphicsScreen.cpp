/*
 * Lets the player pick a render quality preset or have the machine measured. BuildGraphicsScreen
 * lays out the buttons and labels and hands references to a GraphicsView, whose lists are indexed
 * like kQualityPresets. Taps only call QualityChoice or start a QualityProbe; the view reads the
 * outcome back every frame and sets highlight, times and note from it. A change made elsewhere
 * therefore shows without a call to this screen.
 */
#include "scenes/GraphicsScreen.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/QualityPresets.h"
#include "platform/ui/FocusOnShow.h"

#include "scenes/QualityChoice.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr float kChoiceWidth = 240;
// In the order of kQualityPresets, since one index picks the caption, the preset and its times.
constexpr const char* kCaptions[kQualityPresetCount] = {"LOW", "MEDIUM", "HIGH"};

// Highlights the preset in use, shows each preset's frame time and what a measurement is doing:
// as last played where a level was played with it, else as the measurement behind the menu
// puts it (its level view and the rest of a frame), marked "about".
class GraphicsView : public Component {
    SD_COMPONENT(GraphicsView)
public:
    // OnUpdate indexes both lists up to kQualityPresetCount without a check, so the builder must
    // have filled them before the first frame.
    std::vector<Ref<Button>> presetButtons;
    std::vector<Ref<Text>> timeLabels;
    Ref<Text> note;
    // Set when a measurement starts. Once the reference expires, the note changes back and another
    // measurement may begin.
    Ref<QualityProbe> probe;

    void OnUpdate() override {
        const std::string inUse = RenderQuality().name;
        const QualityChoice::Times times = QualityChoice::StoredTimes();
        const QualityChoice::Times played = QualityChoice::PlayedTimes();
        for (int i = 0; i < kQualityPresetCount; ++i) {
            if (Button* b = presetButtons[static_cast<size_t>(i)].Get()) {
                const auto style = inUse == kQualityPresets[i].name ? ButtonStyle::Primary
                                                                    : ButtonStyle::Secondary;
                if (auto* face = b->GetComponent<Image>()) SetButtonFace(*face, style);
                if (Entity* label = b->GetEntity().FindChild("Label"))
                    if (auto* text = label->GetComponent<Text>())
                        text->color = ButtonTextColor(style);
            }
            if (Text* t = timeLabels[static_cast<size_t>(i)].Get()) {
                const double inPlay = played[static_cast<size_t>(i)];
                const double view = times[static_cast<size_t>(i)];
                char buf[64];
                // A time from real play wins over the estimate. The fps are cut, not rounded: 16.7
                // ms gives 59.
                if (inPlay > 0) {
                    std::snprintf(buf, sizeof buf, "%.1f ms (%d fps)", inPlay,
                                  static_cast<int>(1000 / inPlay));
                } else if (view >= 0) {
                    // A stored time of 0 counts as measured, a negative one as missing. The fps
                    // come from the unrounded sum: 16.4 ms reads "about 16 ms (60 fps)", though
                    // 1000 / 16 would give 62.
                    const double ms = view + QualityChoice::kBesidesViewMs;
                    std::snprintf(buf, sizeof buf, "about %.0f ms (%d fps)", ms,
                                  static_cast<int>(1000 / ms));
                } else {
                    std::snprintf(buf, sizeof buf, "not measured");
                }
                if (t->text != buf) t->text = buf;
            }
        }
        if (Text* n = note.Get()) {
            std::string text;
            // The first match wins, so a running measurement hides the other messages.
            if (probe.Get())
                text = "Measuring this machine...";
            else if (QualityChoice::Forced())
                text = "Set for this run on the command line.";
            else if (QualityChoice::ChosenByPlayer())
                text = "Your choice. CHOOSE FOR ME measures and picks again.";
            else
                text = "Chosen for this machine: the richest that holds 60 fps.";
            if (n->text != text) n->text = text;
        }
    }
};

}  // namespace

Entity& BuildGraphicsScreen(Entity& parent, std::function<void()> onBack) {
    Entity& screen = MakeScreen(parent, N::GraphicsScreen);
    MakeHeading(screen, "GRAPHICS");
    Button& back = MakeBackButton(screen, N::GraphicsBackButton);
    OnTap(back, [onBack] {
        if (onBack) onBack();
    });
    // The three columns are written out here as in kCaptions; another preset means changing both.
    constexpr float width = 2 * Margin + 3 * kChoiceWidth + 2 * Gap;
    constexpr float height = 2 * Margin + ButtonHeight + Gap + 40;
    Entity& panel = MakePanel(screen, "GraphicsPanel", Center, {width, height}, {0, 40});
    auto& view = screen.AddComponent<GraphicsView>();
    for (int i = 0; i < kQualityPresetCount; ++i) {
        const float x = Margin + static_cast<float>(i) * (kChoiceWidth + Gap);
        Button& b = MakeButton(panel, N::QualityButton(i), kCaptions[i], ButtonStyle::Secondary,
                               TopLeft, {kChoiceWidth, ButtonHeight}, {x, -Margin});
        OnTap(b, [i] { QualityChoice::ChooseByPlayer(kQualityPresets[i]); });
        view.presetButtons.emplace_back(&b);
        Text& time = MakeLabel(panel, std::string(N::QualityButton(i)) + "Time", "", BodySize,
                               TextOnPanel, false);
        Place(time.GetEntity(), TopLeft, {kChoiceWidth, 40}, {x, -PastEdgeButton});
        view.timeLabels.emplace_back(&time);
    }
    // The panel's lower edge lies at 40 - height / 2. This button sits one Gap below it and the
    // note another Gap below the button, each moved down by half its own height because offsets
    // are to the centre.
    Button& choose =
        MakeButton(screen, N::QualityChooseButton, "CHOOSE FOR ME", ButtonStyle::Primary, Center,
                   {320, ButtonHeight}, {0, 40 - height / 2 - Gap - ButtonHeight / 2});
    Ref<GraphicsView> ref(&view);
    OnTap(choose, [ref] {
        GraphicsView* v = ref.Get();
        // One measurement at a time, and none while the command line has set the quality.
        if (!v || v->probe.Get() || QualityChoice::Forced()) return;
        // Made without a parent, so the probe is not a child of the screen.
        Entity& e = v->GetEntity().GetScene()->CreateEntity("QualityProbe");
        auto& probe = e.AddComponent<QualityProbe>();
        probe.byPlayerRequest = true;
        v->probe = &probe;
    });
    Text& note = MakeLabel(screen, "GraphicsNote", "", BodySize, TextOnPrimary, true);
    Place(note.GetEntity(), Center, {width, 40},
          {0, 40 - height / 2 - 2 * Gap - ButtonHeight - 20});
    view.note = &note;
    if (Button* first = view.presetButtons.front().Get())
        screen.AddComponent<FocusOnShow>().target = first;
    return screen;
}

}  // namespace sd
