#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/PngCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDrawFixture.h"  // tests/
#include "platform/ui/UiGlRenderer.h"

namespace sd::testing {
namespace {

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};

Rgba8 At(const Texture& image, float x, float y) {
    return image.GetRgba8(static_cast<int>(x), static_cast<int>(y));
}

TEST_F(UiDrawTest, CornerAndCentredButtonsLandWhereTheLayoutSaysAtThreeWindowSizes) {
    // Back button top-left with a 24-pixel margin; play button centred.
    Rect("Back", nullptr, {0, 1}, {200, 80}, Color::Red(), {24, -24});
    Rect("Play", nullptr, {0.5f, 0.5f}, {300, 90}, Color::Green());
    struct Case {
        int width, height;
        UiRect back, play;  // expected screen pixels, y up
    };
    const Case cases[] = {
        {1280, 720, {24, 616, 200, 80}, {490, 315, 300, 90}},
        // 4:3: the width decides (0.8), so the canvas is taller than the reference
        {1024, 768, {19.2f, 684.8f, 160, 64}, {392, 348, 240, 72}},
        // 21:9: the height decides (1.5), so the canvas is wider
        {2560, 1080, {36, 924, 300, 120}, {1055, 472.5f, 450, 135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const Texture image = Draw(c.width, c.height);
        for (const auto& [r, colour] : {std::pair{c.back, kRed}, std::pair{c.play, kGreen}}) {
            // Inside each corner and the middle, and just outside each side.
            EXPECT_TRUE(Near(At(image, r.x + 2, r.y + 2), colour));
            EXPECT_TRUE(Near(At(image, r.x + r.width - 3, r.y + r.height - 3), colour));
            EXPECT_TRUE(Near(At(image, r.x + r.width / 2, r.y + r.height / 2), colour));
            EXPECT_TRUE(Near(At(image, r.x - 2, r.y + r.height / 2), kBlack));
            EXPECT_TRUE(Near(At(image, r.x + r.width + 2, r.y + r.height / 2), kBlack));
            EXPECT_TRUE(Near(At(image, r.x + r.width / 2, r.y - 2), kBlack));
            EXPECT_TRUE(Near(At(image, r.x + r.width / 2, r.y + r.height + 2), kBlack));
        }
    }
}

TEST_F(UiDrawTest, ImageColourButtonTintsAndGroupOpacityMultiply) {
    UseReference(320, 240);
    Rect("Plain", nullptr, {0.5f, 0.5f}, {40, 40}, {1, 180 / 255.0f, 0, 1}, {-120, 0});
    // A white face, so the pixel is the tint itself.
    Image& face = Rect("Face", nullptr, {0.5f, 0.5f}, {60, 40}, Color::White(), {-40, 0});
    Button& button = face.GetEntity().AddComponent<Button>();
    button.colors.normal = {0.4f, 0.4f, 0.4f, 1};
    button.colors.highlighted = {0.6f, 0.6f, 0.6f, 1};
    button.colors.pressed = {0.2f, 0.2f, 0.2f, 1};
    button.colors.disabled = {1, 1, 1, 0.5f};
    // Half-opaque group holding a quarter-opaque group holding white.
    Entity& outer = Element("Outer", nullptr, {0.5f, 0.5f}, {80, 80}, {60, 0});
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    Rect("Half", &outer, {0, 0.5f}, {40, 80}, Color::White());
    Entity& inner = Element("Inner", &outer, {1, 0.5f}, {40, 80});
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    Rect("Quarter", &inner, {0.5f, 0.5f}, {40, 80}, Color::White());
    // A group that ignores the ones above it shows at its own opacity.
    Entity& own = Element("Own", &outer, {0.5f, 0}, {20, 10}, {0, -30});
    auto& ownGroup = own.AddComponent<CanvasGroup>();
    ownGroup.ignoresGroupsAbove = true;
    Rect("Full", &own, {0.5f, 0.5f}, {20, 10}, Color::White());

    struct Case {
        const char* state;
        bool hovered, pressed, usable;
        Rgba8 face;
    };
    const Case cases[] = {
        {"normal", false, false, true, {102, 102, 102, 255}},
        {"hovered", true, false, true, {153, 153, 153, 255}},
        {"pressed", true, true, true, {51, 51, 51, 255}},
        {"unusable: half the white over black", false, false, false, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        button.SetHovered(c.hovered);
        button.SetPressed(c.pressed);
        button.interactable = c.usable;
        // Through PNG bytes and back, as a screenshot of the menu is read.
        Texture image;
        ASSERT_TRUE(LoadImage(image, EncodePng(Draw(320, 240))));
        EXPECT_TRUE(Near(At(image, 40, 120), {255, 180, 0, 255}));  // the plain amber square
        EXPECT_TRUE(Near(At(image, 120, 120), c.face));
        EXPECT_TRUE(Near(At(image, 200, 130), {128, 128, 128, 255}));  // 0.5
        EXPECT_TRUE(Near(At(image, 240, 130), {64, 64, 64, 255}));     // 0.5 x 0.5
        EXPECT_TRUE(Near(At(image, 220, 55), {255, 255, 255, 255}));   // ignores the 0.5
    }
}

TEST_F(UiDrawTest, PressedButtonShrinksAboutItsCentre) {
    UseReference(320, 240);
    Image& face = Rect("Face", nullptr, {0.5f, 0.5f}, {200, 100}, Color::White());
    Button& button = face.GetEntity().AddComponent<Button>();
    button.colors.pressed = Color::White();
    button.pressedScale = 0.9f;  // 180 x 90 from (70, 75)
    EXPECT_TRUE(Near(At(Draw(320, 240), 63, 120), {255, 255, 255, 255}));
    button.SetPressed(true);
    const Texture pressed = Draw(320, 240);
    EXPECT_TRUE(Near(At(pressed, 63, 120), kBlack));
    EXPECT_TRUE(Near(At(pressed, 74, 120), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(pressed, 160, 78), {255, 255, 255, 255}));
}

TEST_F(UiDrawTest, ATurnedElementTurnsAboutItsCentreWithWhatIsOnIt) {
    // A wheel with a mark at its top, turned a quarter clockwise: the mark is at its right.
    UseReference(320, 240);
    Image& wheel = Rect("Wheel", nullptr, {0.5f, 0.5f}, {160, 160}, {0.2f, 0.2f, 0.2f, 1});
    Rect("Mark", &wheel.GetEntity(), {0.5f, 1}, {20, 40}, Color::White());
    const Rgba8 white{255, 255, 255, 255};
    const Texture upright = Draw(320, 240);
    EXPECT_TRUE(Near(At(upright, 160, 185), white));  // the mark, 40 px tall at the top
    EXPECT_FALSE(Near(At(upright, 225, 120), white));
    wheel.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, -90));
    const Texture turned = Draw(320, 240);
    EXPECT_FALSE(Near(At(turned, 160, 185), white));
    EXPECT_TRUE(Near(At(turned, 225, 120), white));
    EXPECT_TRUE(Near(At(turned, 160, 60), {51, 51, 51, 255})) << "the wheel still round its centre";
}

TEST_F(UiDrawTest, FillAmountKeepsThePartItsMethodAndOriginSay) {
    UseReference(200, 200);
    Image& bar = Rect("Bar", nullptr, {0.5f, 0.5f}, {100, 100}, Color::White());  // 50..150
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        bool lowerLeft, lowerRight, upperLeft, upperRight;  // quarter centres filled
    };
    const Case cases[] = {
        {"left half", FillMethod::Horizontal, 0, 0.5f, true, false, true, false},
        {"right half", FillMethod::Horizontal, 1, 0.5f, false, true, false, true},
        {"bottom half", FillMethod::Vertical, 0, 0.5f, true, true, false, false},
        // a quarter pie from the top, clockwise: the upper right quarter
        {"pie from the top", FillMethod::Radial360, 2, 0.25f, false, false, false, true},
        {"three quarters from the bottom", FillMethod::Radial360, 0, 0.75f, true, false, true,
         true},
        {"nothing", FillMethod::Horizontal, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.fillMethod = c.method;
        bar.fillOrigin = c.origin;
        bar.SetFillAmount(c.amount);
        const Texture image = Draw(200, 200);
        auto filled = [&](float x, float y) { return At(image, x, y).r > 128; };
        EXPECT_EQ(filled(75, 75), c.lowerLeft);
        EXPECT_EQ(filled(125, 75), c.lowerRight);
        EXPECT_EQ(filled(75, 125), c.upperLeft);
        EXPECT_EQ(filled(125, 125), c.upperRight);
    }
}

TEST_F(UiDrawTest, SlicedSpriteKeepsItsCornersAndStretchesTheMiddle) {
    UseReference(400, 200);
    // 48 x 48: a 16-pixel red frame around a green middle.
    auto texture = std::make_shared<Texture>(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool frame = x < 16 || y < 16 || x >= 32 || y >= 32;
            texture->SetRgba8(x, y, frame ? kRed : kGreen);
        }
    Image& panel = Rect("Panel", nullptr, {0.5f, 0.5f}, {300, 120}, Color::White());  // 50..350
    panel.sprite = std::make_shared<Sprite>(Sprite::Create(texture, {0, 0, 48, 48}));
    panel.type = ImageType::Sliced;
    panel.border = {16, 16, 16, 16};
    const Texture image = Draw(400, 200);
    EXPECT_TRUE(Near(At(image, 55, 45), kRed));   // a corner at its own size
    EXPECT_TRUE(Near(At(image, 200, 45), kRed));  // the bottom edge, stretched along
    EXPECT_TRUE(Near(At(image, 60, 100), kRed));  // the left edge
    // The middle starts 16 pixels in (its first texel is stretched to 17 pixels, so filtering
    // blends the first few).
    EXPECT_TRUE(Near(At(image, 90, 100), kGreen));
    EXPECT_TRUE(Near(At(image, 200, 100), kGreen));
    EXPECT_TRUE(Near(At(image, 310, 100), kGreen));
}

TEST_F(UiDrawTest, TextInkStaysInsideItsRectangleOnTheAlignedSide) {
    UseReference(400, 200);
    Entity& box = Element("Label", nullptr, {0.5f, 0.5f}, {300, 100});  // 50..350 x 50..150
    Text& label = box.AddComponent<Text>();
    label.text = "Drive steady to the finish line";
    label.color = Color::White();
    label.fontSize = 28;
    struct Case {
        TextAlignment alignment;
        bool wrap;
        float inkLeft, inkRight;  // where the ink must reach, within 12 pixels
        int lines;
    };
    const Case cases[] = {
        {TextAlignment::UpperLeft, true, 50, -1, 2},
        {TextAlignment::MiddleRight, true, -1, 350, 2},
        {TextAlignment::MiddleCenter, false, -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        label.alignment = c.alignment;
        label.wrap = c.wrap;
        const Texture image = Draw(400, 200);
        int minX = 400, maxX = -1, ink = 0, rowsWithInk = 0, runs = 0;
        bool previousRow = false;
        for (int y = 0; y < 200; ++y) {
            bool row = false;
            for (int x = 0; x < 400; ++x) {
                if (image.GetRgba8(x, y).r < 128) continue;
                ++ink;
                row = true;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                if (!c.wrap) continue;  // a line that runs on may leave the box sideways
                EXPECT_TRUE(x >= 50 && x < 350 && y >= 50 && y < 150) << x << ", " << y;
            }
            if (row) ++rowsWithInk;
            if (row && !previousRow) ++runs;
            previousRow = row;
        }
        EXPECT_GT(ink, 500);
        if (c.inkLeft >= 0) {
            EXPECT_NEAR(minX, c.inkLeft, 12);
        }
        if (c.inkRight >= 0) {
            EXPECT_NEAR(maxX, c.inkRight, 12);
        }
        if (c.alignment == TextAlignment::MiddleCenter) {
            EXPECT_NEAR((minX + maxX) / 2.0, 200, 6);
        }
        EXPECT_EQ(runs, c.lines);  // bands of ink rows: one per line
    }
}

// With no font file anywhere (the system's and the game's own copy both gone), a label still
// draws, from the font built into the program.
TEST_F(UiDrawTest, WithNoFontFileTheBuiltInFontStillDrawsText) {
    const char* old = std::getenv("SD_FONT_DIR");
    const std::string saved = old ? old : "";
    setenv("SD_FONT_DIR", "/nonexistent-font-folder", 1);
    LogCapture log;
    painter = std::make_unique<UiPainter>(UiFonts::LoadForGame("/nonexistent-shipped-folder"));
    if (old) {
        setenv("SD_FONT_DIR", saved.c_str(), 1);
    } else {
        unsetenv("SD_FONT_DIR");
    }
    EXPECT_TRUE(log.Contains("built into the game", LogLevel::Warning));
    UseReference(400, 200);
    Text& label = Element("Label", nullptr, {0.5f, 0.5f}, {300, 100}).AddComponent<Text>();
    label.text = "A GAME FILE IS MISSING";
    label.color = Color::White();
    label.fontSize = 28;
    const Texture image = Draw(400, 200);
    int ink = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) ink += image.GetRgba8(x, y).r >= 128 ? 1 : 0;
    EXPECT_GT(ink, 500);
}

TEST_F(UiDrawTest, RawImageShowsWhatItsCameraDrewThisFrame) {
    UseReference(200, 200);
    auto target = RenderTexture::Create(64, 64);
    Entity& eye = scene.CreateEntity("Eye");
    Camera& camera = eye.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::Blue();
    camera.targetTexture = target;
    RawImage& view = Element("View", nullptr, {0.5f, 0.5f}, {100, 100}).AddComponent<RawImage>();
    view.texture = target;
    const Texture image = Draw(200, 200);
    EXPECT_TRUE(Near(At(image, 100, 100), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(image, 40, 100), kBlack));
    // A clear background lets the canvas behind show through.
    camera.backgroundColor = Color::Clear();
    EXPECT_TRUE(Near(At(Draw(200, 200), 100, 100), kBlack));
}

TEST_F(UiDrawTest, HiddenThingsDrawNothing) {
    UseReference(200, 200);
    Image& shown = Rect("Shown", nullptr, {0.5f, 0.5f}, {100, 100}, Color::White());
    Toggle& toggle = shown.GetEntity().AddComponent<Toggle>();
    Image& mark = Rect("Mark", &shown.GetEntity(), {0.5f, 0.5f}, {40, 40}, Color::Red());
    toggle.graphic = &mark;
    EXPECT_TRUE(Near(At(Draw(200, 200), 100, 100), kRed));
    toggle.SetIsOnWithoutNotify(false);  // the check mark goes with the state
    EXPECT_TRUE(Near(At(Draw(200, 200), 100, 100), {255, 255, 255, 255}));
    shown.SetEnabled(false);  // the component, not its children
    EXPECT_TRUE(Near(At(Draw(200, 200), 70, 70), kBlack));
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(Near(At(Draw(200, 200), 100, 100), kBlack));
}

// An opaque rectangle over the whole screen hides what is under it, which is then not drawn at
// all; a see-through one, or one short of the edges, leaves it drawn.
TEST_F(UiDrawTest, WhatAnOpaqueFullScreenRectangleHidesIsNotDrawn) {
    UseReference(200, 200);
    Rect("Under", nullptr, {0.5f, 0.5f}, {100, 100}, Color::Red());
    Image& cover = Rect("Cover", nullptr, {0.5f, 0.5f}, {200, 200}, Color::Blue());
    EXPECT_TRUE(Near(At(Draw(200, 200), 100, 100), {0, 0, 255, 255}));
    EXPECT_EQ(batch.Indices().size(), 6u) << "the cover's two triangles alone";
    cover.color = Color{0, 0, 1, 0.5f};
    Draw(200, 200);
    EXPECT_EQ(batch.Indices().size(), 12u) << "see-through: both";
    cover.color = Color::Blue();
    cover.GetEntity().GetComponent<RectLayout>()->size = {198, 200};
    Draw(200, 200);
    EXPECT_EQ(batch.Indices().size(), 12u) << "short of the edges: both";
}

// A vertical gradient runs through its colours from the top edge down, straight between
// neighbours, tinted by the image's colour; a part off screen is cut, and a see-through colour
// leaves what is under it drawn.
TEST_F(UiDrawTest, AVerticalGradientShadesFromTheTopEdgeDownThroughItsColours) {
    UseReference(200, 200);
    Rect("Under", nullptr, {0.5f, 0.5f}, {20, 20}, Color::Red(), {0, -50});  // at the join
    // 300 high from y = -100 (its lower third off screen): red at the top, blue at y = 100
    // (two bands of 150), green at its bottom edge.
    Image& sky = Rect("Sky", nullptr, {0.5f, 0.5f}, {200, 300}, Color::White(), {0, -50});
    sky.verticalGradient = {Color::Red(), Color::Blue(), Color::Green()};
    Texture shot = Draw(200, 200);
    EXPECT_TRUE(Near(At(shot, 100, 199), {255, 0, 0, 255}));    // the top edge
    EXPECT_TRUE(Near(At(shot, 20, 125), {128, 0, 128, 255}));   // half way down the first band
    EXPECT_TRUE(Near(At(shot, 180, 50), {0, 0, 255, 255}));     // the join
    EXPECT_TRUE(Near(At(shot, 100, 0), {0, 85, 170, 255}, 4));  // a third into the second
    EXPECT_EQ(batch.Indices().size(), 12u) << "opaque over the screen: under it, nothing; "
                                              "two bands, the lower one cut at the screen's edge";
    for (const UiVertex& v : batch.Vertices()) EXPECT_GE(v.y, 0.0f);

    sky.color = Color{0.5f, 0.5f, 0.5f, 1};  // a tint multiplies every colour
    EXPECT_TRUE(Near(At(Draw(200, 200), 100, 199), {128, 0, 0, 255}));
    sky.color = Color::White();
    sky.verticalGradient[1] = Color{0, 0, 1, 0.5f};  // see-through at the join
    shot = Draw(200, 200);
    EXPECT_GT(batch.Indices().size(), 12u) << "what is under a see-through part is drawn";
    EXPECT_TRUE(Near(At(shot, 100, 50), {128, 0, 128, 255}));  // half blue over the red
}

TEST_F(UiDrawTest, CanvasesDrawByTheirOrderThenByHierarchy) {
    UseReference(200, 200);
    // The first canvas holds red, then green over it; a second canvas of a lower order is
    // made later but lies underneath.
    Rect("Under", nullptr, {0.5f, 0.5f}, {100, 100}, Color::Red());
    Rect("Over", nullptr, {0.5f, 0.5f}, {50, 50}, Color::Green());
    Entity& back = scene.CreateEntity("Back");
    auto& backCanvas = back.AddComponent<Canvas>();
    backCanvas.drawOrder = -1;
    backCanvas.referenceResolution = {200, 200};
    Rect("Backdrop", &back, {0.5f, 0.5f}, {180, 180}, Color::Blue());
    const Texture image = Draw(200, 200);
    EXPECT_TRUE(Near(At(image, 100, 100), kGreen));
    EXPECT_TRUE(Near(At(image, 60, 60), kRed));
    EXPECT_TRUE(Near(At(image, 15, 15), {0, 0, 255, 255}));
}

TEST_F(UiDrawTest, TheChosenControlHasARingAndAFocusedFieldACaret) {
    UseReference(300, 200);
    Image& face = Rect("Face", nullptr, {0.5f, 0.5f}, {100, 40}, Color::White(), {0, 50});
    Button& button = face.GetEntity().AddComponent<Button>();
    Image& box = Rect("Field", nullptr, {0.5f, 0.5f}, {200, 60}, Color::White(), {0, -40});
    InputField& field = box.GetEntity().AddComponent<InputField>();
    const Rgba8 ring{255, 255, 255, 255};
    // Just outside the button's edge, and where the caret of an empty field stands.
    const Texture plain = Draw(300, 200);
    EXPECT_TRUE(Near(At(plain, 150, 172), kBlack));
    int ink = 0;
    for (int x = 52; x < 80; ++x) ink += At(plain, x, 60).r < 100;
    EXPECT_EQ(ink, 0);

    button.SetSelected(true);
    field.OnPointerEvent(PointerEvent{});  // a click, the default kind
    ASSERT_TRUE(field.IsFocused());
    const Texture chosen = Draw(300, 200);
    // The ring stands a few pixels off the face, so it never reads as a frame of the control.
    EXPECT_TRUE(Near(At(chosen, 150, 171), kBlack));
    EXPECT_TRUE(Near(At(chosen, 150, 175), ring));
    EXPECT_TRUE(Near(At(chosen, 150, 150), {245, 245, 245, 255}));  // the face, tinted as hovered
    EXPECT_TRUE(Near(At(chosen, 150, 25), ring));                   // the typing field's ring
    for (int x = 52; x < 80; ++x) ink += At(chosen, x, 60).r < 100;
    EXPECT_GT(ink, 0);  // the dark caret on the white field
}

TEST_F(UiDrawTest, TheRingOfASeeThroughControlLeavesWhatIsUnderItAsItWas) {
    // A lock's half-clear shade over a green tile: chosen by the keys, the tile still shows
    // through it, and the ring stands outside.
    UseReference(200, 200);
    Rect("Tile", nullptr, {0.5f, 0.5f}, {100, 100}, Color::Green());
    Image& shade = Rect("Shade", nullptr, {0.5f, 0.5f}, {100, 100}, {0, 0, 0, 0.5f});
    Button& lock = shade.GetEntity().AddComponent<Button>();
    const Rgba8 under = At(Draw(200, 200), 100, 100);
    lock.SetSelected(true);
    const Texture chosen = Draw(200, 200);
    EXPECT_TRUE(Near(At(chosen, 100, 100), under, 40));  // the hover tint only, no ring colour
    EXPECT_LT(int(At(chosen, 100, 100).r), 60);
    EXPECT_TRUE(Near(At(chosen, 100, 155), {255, 255, 255, 255}));  // the ring
}

TEST_F(UiDrawTest, AnEmptyFieldShowsItsPlaceholderDimmedUntilSomethingIsTyped) {
    UseReference(300, 100);
    Image& box = Rect("Field", nullptr, {0.5f, 0.5f}, {280, 60}, Color::White());
    InputField& field = box.GetEntity().AddComponent<InputField>();
    field.placeholder = "Your name";
    // The darkest red channel over the field, from x0 on: white is 255, the ink is dark blue.
    auto darkest = [](const Texture& image, int x0) {
        int least = 255;
        for (int y = 25; y < 75; ++y)
            for (int x = x0; x < 285; ++x) least = std::min(least, int(At(image, x, y).r));
        return least;
    };
    const Texture empty = Draw(300, 100);
    EXPECT_LT(darkest(empty, 15), 230);           // it is drawn
    EXPECT_GT(darkest(empty, 15), 110);           // and dimmer than typed text
    field.OnPointerEvent(PointerEvent{});         // a click, the default kind
    EXPECT_LT(darkest(Draw(300, 100), 60), 230);  // still shown while the field takes the keys

    field.SetText("A");
    const Texture typed = Draw(300, 100);
    EXPECT_LT(darkest(typed, 15), 110);  // the typed letter in full ink
    EXPECT_GT(darkest(typed, 60), 240);  // and nothing of the placeholder after it
}

TEST_F(UiDrawTest, PicturesShowTheirCurrentPixelsWhetherSmallOrLarge) {
    UseReference(200, 200);
    // Small pictures are copied into the shared atlas, large ones drawn from their own texture.
    for (const int side : {32, 300}) {
        SCOPED_TRACE(side);
        auto texture = std::make_shared<Texture>(side, side);
        for (Rgba8& p : texture->Pixels()) p = kRed;
        Image& image = Rect("Picture", nullptr, {0.5f, 0.5f}, {100, 100}, Color::White());
        image.sprite = std::make_shared<Sprite>(
            Sprite::Create(texture, {0, 0, static_cast<float>(side), static_cast<float>(side)}));
        EXPECT_TRUE(Near(At(Draw(200, 200), 100, 100), kRed));
        EXPECT_TRUE(Near(At(Draw(200, 200), 52, 52), kRed));
        for (Rgba8& p : texture->Pixels()) p = kGreen;  // changed after it was first drawn
        EXPECT_TRUE(Near(At(Draw(200, 200), 100, 100), kGreen));
        EXPECT_TRUE(Near(At(Draw(200, 200), 147, 147), kGreen));
        engine.DestroyNow(image.GetEntity());
    }
}

}  // namespace
// Triangles that read their texture texel for pixel are sampled nearest (the same picture,
// cheaper); any other is filtered.
TEST(UiTexelForPixel, OnlyUnscaledWholePixelTrianglesAreSampledNearest) {
    struct Case {
        UiVertex a, b, c;
        bool nearest;
        const char* why;
        bool oneTexel = false;  // either sampling reads the same: it joins any run
    };
    // Positions in pixels, texture coordinates over a 64 x 32 texture.
    auto v = [](float x, float y, float u, float t) {
        return UiVertex{x, y, u / 64, t / 32, 255, 255, 255, 255};
    };
    const Case cases[] = {
        {v(10, 20, 0, 0), v(42, 20, 32, 0), v(42, 36, 32, 16), true, "a sprite drawn 1:1"},
        {v(10, 20, 0, 16), v(42, 20, 32, 16), v(42, 36, 32, 0), true, "rows flipped"},
        {v(10.5f, 20, 0, 0), v(42.5f, 20, 32, 0), v(42.5f, 36, 32, 16), false,
         "half a pixel off: filtering blends two texels"},
        {v(10, 20, 0, 0), v(40.4f, 20, 32, 0), v(40.4f, 35.2f, 32, 16), false,
         "scaled to 0.95 (a pressed button)"},
        {v(0, 0, 3.5f, 3.5f), v(1280, 0, 3.5f, 3.5f), v(1280, 720, 3.5f, 3.5f), true,
         "a plain shape reading one texel's centre", true},
        {v(0, 0, 3, 3), v(1280, 0, 3, 3), v(1280, 720, 3, 3), false,
         "one point between texels: filtering blends four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const UiVertex* tri[3] = {&c.a, &c.b, &c.c};
        EXPECT_EQ(UiGlRenderer::ReadsTexelForPixel(tri, 64, 32), c.nearest);
        EXPECT_EQ(UiGlRenderer::ReadsOneTexel(tri, 64, 32), c.oneTexel);
    }
}

}  // namespace sd::testing
