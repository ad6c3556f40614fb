#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiPointerInput.h"
#include "platform/ui/UiTextInput.h"

namespace sd {
namespace {

// Keeps the kinds and movements of the pointer events it is handed.
class PointerLog : public Component {
    SD_COMPONENT(PointerLog)
public:
    std::vector<PointerEvent> events;
    void OnPointerEvent(const PointerEvent& e) override { events.push_back(e); }
    std::string Kinds() const {
        std::string out;
        for (const PointerEvent& e : events)
            out += std::string(out.empty() ? "" : " ") + ToString(e.kind);
        return out;
    }
};

// A 1280x720 screen (the reference size, so reference pixels are screen pixels) with one
// canvas; elements are placed by their lower-left corner.
class UiInputTest : public ::testing::Test {
protected:
    UiInputTest() : scene(engine.CreateScene("Ui")) {
        Log::SetStderrEnabled(false);
        UiScreen::SetSize({1280, 720});
        canvas = &NewCanvas("Canvas", 0);
    }
    ~UiInputTest() override { Log::SetStderrEnabled(true); }

    Entity& NewCanvas(const std::string& name, int order) {
        Entity& c = scene.CreateEntity(name);
        c.AddComponent<Canvas>().drawOrder = order;
        return c;
    }
    // An element with a plain image that stops the pointer.
    Entity& Panel(const std::string& name, Entity& parent, UiRect r) {
        Entity& e = scene.CreateEntity(name, &parent);
        RectLayout& l = e.AddComponent<RectLayout>();
        l.anchorMin = l.anchorMax = {0, 0};
        l.pivot = {0, 0};
        l.size = {r.width, r.height};
        l.position = {r.x, r.y};
        e.AddComponent<Image>();
        return e;
    }
    Button& NewButton(const std::string& name, Entity& parent, UiRect r, int* clicks) {
        Button& b = Panel(name, parent, r).AddComponent<Button>();
        if (clicks) b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    static void Tap(Vector2 at) {
        UiPointer::Down(UiPointer::kMouse, at);
        UiPointer::Up(UiPointer::kMouse, at);
    }

    Engine engine;
    LogCapture log;
    Scene& scene;
    Entity* canvas;
};

TEST_F(UiInputTest, TapGoesToTheTopMostReachableElement) {
    // A button on the lower canvas; over it, on a canvas drawn later, a panel that covers it.
    struct Case {
        const char* what;
        void (*change)(Entity& cover, Entity& coverCanvas);
        bool reachesButton;
    };
    const Case cases[] = {
        {"covered", [](Entity&, Entity&) {}, false},
        {"cover's canvas disabled",
         [](Entity&, Entity& c) { c.GetComponent<Canvas>()->SetEnabled(false); }, true},
        {"cover's group blocks nothing",
         [](Entity& p, Entity&) { p.AddComponent<CanvasGroup>().blocksRaycasts = false; }, true},
        {"cover's image is no target",
         [](Entity& p, Entity&) { p.GetComponent<Image>()->raycastTarget = false; }, true},
        {"cover's image disabled",
         [](Entity& p, Entity&) { p.GetComponent<Image>()->SetEnabled(false); }, true},
        {"cover hidden", [](Entity& p, Entity&) { p.SetActive(false); }, true},
        {"half-faded cover blocks",
         [](Entity& p, Entity&) { p.AddComponent<CanvasGroup>().alpha = 0.5f; }, false},
        {"cover faded out to nothing, still active",
         [](Entity&, Entity& c) { c.AddComponent<CanvasGroup>().alpha = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int clicks = 0;
        Entity& popupCanvas = NewCanvas("Popup", 5);
        Entity& cover = Panel("Cover", popupCanvas, {0, 0, 1280, 720});
        PointerLog& coverLog = cover.AddComponent<PointerLog>();
        Button& button = NewButton("Play", *canvas, {100, 100, 200, 80}, &clicks);
        c.change(cover, popupCanvas);
        Tap({150, 120});
        EXPECT_EQ(clicks, c.reachesButton ? 1 : 0);
        EXPECT_EQ(coverLog.Kinds(), c.reachesButton ? "" : "Down Up Click");
        engine.DestroyNow(popupCanvas);
        engine.DestroyNow(button.GetEntity());
    }
}

TEST_F(UiInputTest, CanvasOrderThenHierarchyOrderAndTapsOnIconsReachTheirButton) {
    int lower = 0, upper = 0, later = 0;
    // The canvas made first but drawn later wins over the one made after it.
    Entity& top = NewCanvas("Top", 2);
    Entity& bottom = NewCanvas("Bottom", 1);
    NewButton("Lower", bottom, {0, 0, 400, 400}, &lower);
    NewButton("Upper", top, {0, 0, 400, 400}, &upper);
    Tap({50, 50});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);

    // Within a canvas, the later sibling is on top; an icon on it passes taps to its button.
    Button& second = NewButton("Later", top, {0, 0, 200, 200}, &later);
    Panel("Icon", second.GetEntity(), {10, 10, 50, 50});
    Tap({20, 20});
    EXPECT_EQ(later, 1);
    Tap({300, 300});  // outside the later button: the earlier one under it
    EXPECT_EQ(upper, 2);
    Tap({900, 600});  // nothing there
    EXPECT_EQ(lower + upper + later, 3);
}

TEST_F(UiInputTest, ReleaseOffThePressedElementIsNoClickAndDragsCarryTheirMovement) {
    int clicks = 0;
    Button& button = NewButton("Play", *canvas, {100, 100, 200, 80}, &clicks);
    PointerLog& events = button.GetEntity().AddComponent<PointerLog>();

    UiPointer::Down(3, {110, 110});
    EXPECT_TRUE(button.IsPressed());
    UiPointer::Move(3, {115, 110});  // under the drag threshold
    UiPointer::Move(3, {130, 110});
    UiPointer::Move(3, {500, 400});  // dragged off the button: it still gets the pointer
    UiPointer::Up(3, {500, 400});
    EXPECT_EQ(events.Kinds(), "Down BeginDrag Drag Drag Up EndDrag");
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsPressed());
    ASSERT_EQ(events.events.size(), 6u);
    EXPECT_FLOAT_EQ(events.events[1].position.x, 110);  // begins where it was pressed
    EXPECT_FLOAT_EQ(events.events[2].delta.x, 20);      // from the press
    EXPECT_FLOAT_EQ(events.events[3].delta.x, 370);     // from the last move
    EXPECT_FLOAT_EQ(events.events[3].delta.y, 290);
    EXPECT_EQ(events.events[0].pointerId, 3);

    // Losing the window lets go of held pointers without a click.
    events.events.clear();
    UiPointer::Down(UiPointer::kMouse, {150, 120});
    UiPointer::CancelAll();
    EXPECT_EQ(events.Kinds(), "Down Up");
    EXPECT_FALSE(UiPointer::IsHeld(UiPointer::kMouse));
    EXPECT_EQ(clicks, 0);
    // An Up or Move of a pointer that was never pressed goes nowhere.
    EXPECT_FALSE(UiPointer::Up(7, {150, 120}));
    EXPECT_FALSE(UiPointer::Move(7, {150, 120}));
}

TEST_F(UiInputTest, HoverAndPressGiveTheButtonTints) {
    Button& button = NewButton("Play", *canvas, {100, 100, 200, 80}, nullptr);
    EXPECT_EQ(button.CurrentTint(), button.colors.normal);
    UiPointer::Hover({150, 120});
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(button.CurrentTint(), button.colors.highlighted);
    UiPointer::Down(UiPointer::kMouse, {150, 120});
    EXPECT_EQ(button.CurrentTint(), button.colors.pressed);
    UiPointer::Up(UiPointer::kMouse, {150, 120});
    EXPECT_EQ(button.CurrentTint(), button.colors.highlighted);

    // A popup opening under a still mouse takes the hover on the next refresh.
    Entity& popup = NewCanvas("Popup", 3);
    Panel("Cover", popup, {0, 0, 1280, 720});
    UiPointer::RefreshHover();
    EXPECT_FALSE(button.IsHovered());
    engine.DestroyNow(popup);
    UiPointer::RefreshHover();
    EXPECT_TRUE(button.IsHovered());
    UiPointer::HoverNone();
    EXPECT_EQ(button.CurrentTint(), button.colors.normal);
    button.interactable = false;
    EXPECT_EQ(button.CurrentTint(), button.colors.disabled);
}

// A column of three buttons with a toggle to the right of the middle one:
//   [Top]
//   [Middle] [Sound]
//   [Bottom]
class NavigationTest : public UiInputTest {
protected:
    NavigationTest() {
        topButton = &NewButton("Top", *canvas, {540, 500, 200, 60}, &clicks[0]);
        middle = &NewButton("Middle", *canvas, {540, 330, 200, 60}, &clicks[1]);
        bottom = &NewButton("Bottom", *canvas, {540, 160, 200, 60}, &clicks[2]);
        sound = &Panel("Sound", *canvas, {900, 330, 60, 60}).AddComponent<Toggle>();
    }
    int clicks[3] = {};
    Button* topButton;
    Button* middle;
    Button* bottom;
    Toggle* sound;
};

TEST_F(NavigationTest, ArrowsMoveToTheNeighbourOnScreenAndSubmitPressesIt) {
    EXPECT_EQ(UiNavigation::Selected(), nullptr);
    // Nothing selected yet: the first move picks the control nearest the middle.
    EXPECT_TRUE(UiNavigation::Move(NavigateDirection::Down));
    EXPECT_EQ(UiNavigation::Selected(), middle);
    EXPECT_TRUE(middle->IsSelected());
    EXPECT_EQ(middle->CurrentTint(), middle->colors.highlighted);

    struct Step {
        NavigateDirection direction;
        Component* expected;
    };
    const Step steps[] = {
        {NavigateDirection::Down, bottom},
        {NavigateDirection::Down, bottom},  // nothing below: stays
        {NavigateDirection::Up, middle},
        {NavigateDirection::Right, sound},
        {NavigateDirection::Up, topButton},  // up and to the left, the only one above
        {NavigateDirection::Left, topButton},
    };
    for (const Step& s : steps) {
        UiNavigation::Move(s.direction);
        EXPECT_EQ(UiNavigation::Selected(), s.expected) << s.expected->GetEntity().name;
    }
    EXPECT_FALSE(middle->IsSelected());
    EXPECT_TRUE(UiNavigation::Submit());
    EXPECT_EQ(clicks[0], 1);

    UiNavigation::Select(sound);
    UiNavigation::Submit();
    EXPECT_FALSE(sound->IsOn());
}

TEST_F(NavigationTest, OnlyUsableControlsAPointerCouldReachAreSelectable) {
    bottom->interactable = false;
    EXPECT_EQ(UiNavigation::Selectables(), (std::vector<Component*>{topButton, middle, sound}));

    // A popup over the screen: only its own button can be selected.
    Entity& popupCanvas = NewCanvas("Popup", 4);
    Entity& popup = Panel("Popup", popupCanvas, {0, 0, 1280, 720});
    int yes = 0;
    Button& confirm = NewButton("Yes", popup, {500, 300, 100, 60}, &yes);
    UiNavigation::Select(middle);
    EXPECT_EQ(UiNavigation::Selected(), nullptr);  // dropped: now behind the popup
    EXPECT_EQ(UiNavigation::Selectables(), std::vector<Component*>{&confirm});
    UiNavigation::Move(NavigateDirection::Up);
    UiNavigation::Submit();
    EXPECT_EQ(yes, 1);

    // Tab cycles in drawing order and wraps round.
    engine.DestroyNow(popupCanvas);
    std::vector<Component*> order;
    for (int i = 0; i < 4; ++i) {
        UiNavigation::Cycle(1);
        order.push_back(UiNavigation::Selected());
    }
    EXPECT_EQ(order, (std::vector<Component*>{topButton, middle, sound, topButton}));
    UiNavigation::Cycle(-1);
    EXPECT_EQ(UiNavigation::Selected(), sound);
}

class TextInputTest : public UiInputTest {
protected:
    TextInputTest() {
        field = &Panel("Name", *canvas, {400, 300, 400, 60}).AddComponent<InputField>();
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    }
    InputField* field;
    std::vector<std::string> ended;
};

TEST_F(TextInputTest, TapFocusesTypingAppendsAndEnterEndsTheEdit) {
    EXPECT_FALSE(UiTextInput::Type("x"));  // no field has the keyboard
    Tap({500, 320});
    ASSERT_EQ(UiTextInput::Focused(), field);
    EXPECT_TRUE(field->IsFocused());
    field->maxCharacters = 5;
    UiTextInput::Type("R\xC3\xA9");  // "Ré"
    UiTextInput::Type("der");
    UiTextInput::Type("s!");  // over the limit
    EXPECT_EQ(field->GetText(),
              "R\xC3\xA9"
              "der");
    UiTextInput::Backspace();
    UiTextInput::Backspace();
    UiTextInput::Backspace();
    EXPECT_EQ(field->GetText(), "R\xC3\xA9");
    UiTextInput::Backspace();  // the two-byte character goes whole
    EXPECT_EQ(field->GetText(), "R");
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(UiTextInput::Submit());
    EXPECT_EQ(ended, std::vector<std::string>{"R"});
    EXPECT_EQ(UiTextInput::Focused(), nullptr);
    EXPECT_FALSE(field->IsFocused());

    // A tap elsewhere also ends it; a field hidden mid-edit just lets go.
    Tap({500, 320});
    Tap({50, 50});
    EXPECT_EQ(ended.size(), 2u);
    Tap({500, 320});
    field->GetEntity().SetActive(false);
    EXPECT_EQ(UiTextInput::Focused(), nullptr);
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_FALSE(UiTextInput::Type("x"));
}

TEST(InputContentTest, TypedTextIsFilteredByTheContentType) {
    struct Case {
        InputContent content;
        const char* before;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {InputContent::Standard, "", "a b\xC3\xA9", "a b\xC3\xA9"},
        {InputContent::Standard, "", "line\nbreak\ttab\x1b", "linebreaktab"},  // one line
        {InputContent::Standard, "",
         "\xC2\x85"
         "c1",
         "c1"},  // C1 control
        {InputContent::Standard, "",
         "bad\xC3"
         "x\xFF",
         "badx"},  // broken UTF-8
        {InputContent::Alphanumeric, "", "ab 12_\xC3\xA9", "ab12"},
        {InputContent::Integer, "", "-12a3", "-123"},
        {InputContent::Integer, "4", "-5", "5"},  // a minus only in front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(InputField::Allowed(c.content, c.before, c.typed), c.kept);
    }
}

}  // namespace
}  // namespace sd
