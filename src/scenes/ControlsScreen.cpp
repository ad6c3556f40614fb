/*
 * Builds the controls screen once and leaves its running to a ControlsView on the same entity. The
 * table's size and the place of each cell come from the constants, SlotX and RowY, so a cell's
 * position follows from its row and slot numbers. The same two numbers index the view's arrays and
 * pick the action: row a is InputAction a. Taps go to the view's Listen or RestoreDefaults, and
 * the view fills in captions, colours and the note, which is why slots and note start with empty
 * text.
 */
#include "scenes/ControlsScreen.h"

#include <string>

#include "platform/ui/FocusOnShow.h"

#include "scenes/ControlsView.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

// Eight rows fit under the heading at every window shape (a 4:3 window is 960 wide here).
constexpr float kPad = 16;
constexpr float kRow = 52, kRowGap = 8;
constexpr float kLabelWidth = 240, kKeyWidth = 190, kPadWidth = 220, kColumnGap = 12;
constexpr float kHeaderHeight = 28;
// Comes to 32 + 240 + 380 + 220 + 36 = 908, inside the 960 of a 4:3 window.
constexpr float kTableWidth = 2 * kPad + kLabelWidth + 2 * kKeyWidth + kPadWidth + 3 * kColumnGap;
constexpr float kTableHeight =
    2 * kPad + kHeaderHeight + kBindableActionCount * (kRow + kRowGap) - kRowGap;

// Left edge of a slot's column. The keys start at 268 and 470, the pad control at 672, and 672 +
// 220 + 16 gives the table's 908 again. This holds while the pad comes last, since each step is
// one key's width.
float SlotX(int slot) {
    return kPad + kLabelWidth + kColumnGap + static_cast<float>(slot) * (kKeyWidth + kColumnGap);
}

// Offsets from the top left run down as negatives: row 0 starts at -44, row 1 at -104.
float RowY(int row) { return -kPad - kHeaderHeight - static_cast<float>(row) * (kRow + kRowGap); }

}  // namespace

Entity& BuildControlsScreen(Entity& parent, std::function<void()> onBack) {
    Entity& screen = MakeScreen(parent, N::ControlsScreen);
    // Over a paused level as over the menu: nothing behind it takes a tap.
    Image& dim = MakeRect(screen, "Dim", WithAlpha(Dim, 0.92f));
    Stretch(dim.GetEntity());
    MakeTapTarget(dim);
    MakeHeading(screen, "CONTROLS");
    Button& back = MakeBackButton(screen, N::ControlsBackButton);
    OnTap(back, [onBack] {
        if (onBack) onBack();
    });

    auto& view = screen.AddComponent<ControlsView>();
    // The tap handlers hold this checked reference, so a tap after the view is gone does nothing.
    Ref<ControlsView> v(&view);
    Button& restore =
        MakeButton(screen, N::RestoreControlsButton, "RESTORE DEFAULTS", ButtonStyle::Secondary,
                   TopRight, {300, ButtonHeight}, {-Margin, -Margin});
    if (Entity* caption = restore.GetEntity().FindChild("Label"))
        if (Text* t = caption->GetComponent<Text>()) t->fontSize = BodySize;
    OnTap(restore, [v] {
        if (v) v->RestoreDefaults();
    });
    // Portrait: the heading has the top row, the table is set smaller to the width.
    constexpr float kTallScale = 0.78f;
    PlaceTall(restore.GetEntity(), Bottom, {440, ButtonHeight}, {0, 48});

    Entity& table = MakePanel(screen, "ControlsTable", Top, {kTableWidth, kTableHeight},
                              {0, -PastEdgeButton}, true);
    PlaceTall(table, Top, {kTableWidth, kTableHeight}, {0, -PastEdgeButton}, kTallScale);
    const struct {
        const char* text;
        float x, width;
    } headers[] = {{"KEYBOARD", SlotX(0), 2 * kKeyWidth + kColumnGap},
                   {"CONTROLLER", SlotX(2), kPadWidth}};
    for (const auto& h : headers) {
        Text& t = MakeLabel(table, std::string(h.text) + "Header", h.text, SmallSize + 2, TextMuted,
                            true);
        Place(t.GetEntity(), TopLeft, {h.width, kHeaderHeight}, {h.x, -kPad});
    }
    for (int a = 0; a < kBindableActionCount; ++a) {
        const auto action = static_cast<InputAction>(a);
        Text& label = MakeLabel(table, N::ControlsActionLabel(a), ActionCaption(action), BodySize,
                                TextOnPanel, true, Align::Left);
        Place(label.GetEntity(), TopLeft, {kLabelWidth, kRow}, {kPad, RowY(a)});
        view.actionLabels[static_cast<size_t>(a)] = &label;
        for (int s = 0; s < ControlsView::kSlots; ++s) {
            const float width = s == ControlsView::kPadSlot ? kPadWidth : kKeyWidth;
            Button& slot = MakeButton(table, N::ControlsSlot(a, s), "", ButtonStyle::Secondary,
                                      TopLeft, {width, kRow}, {SlotX(s), RowY(a)});
            if (Entity* caption = slot.GetEntity().FindChild("Label"))
                if (Text* t = caption->GetComponent<Text>()) t->fontSize = BodySize;
            // Action and slot are captured by value, since the loop's variables are gone by the
            // time of a tap.
            OnTap(slot, [v, action, s] {
                if (v) v->Listen(action, s);
            });
            view.slots[static_cast<size_t>(a)][static_cast<size_t>(s)] = &slot;
        }
    }
    Text& note = MakeLabel(screen, N::ControlsNote, "", BodySize, TextOnPanel, false);
    Place(note.GetEntity(), Top, {kTableWidth, 36}, {0, -PastEdgeButton - kTableHeight - 8});
    // The table is set smaller in portrait, so the note hangs from the scaled height; the full
    // height would leave a gap.
    PlaceTall(note.GetEntity(), Top, {672, 72},
              {0, -PastEdgeButton - kTableHeight * kTallScale - 8});
    view.note = &note;
    // The keys land in the table, on the first action's first key.
    if (Button* first = view.slots[0][0].Get()) screen.AddComponent<FocusOnShow>().target = first;
    return screen;
}

}  // namespace sd
