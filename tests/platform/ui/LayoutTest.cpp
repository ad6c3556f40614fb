#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/RenderTextureFit.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiLayout.h"

namespace sd {
namespace {

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() : scene(engine.CreateScene("Ui")) {
        canvas = &scene.CreateEntity("Canvas");
        canvas->AddComponent<Canvas>();
    }

    Entity& Element(const std::string& name, Entity* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 pivot, Vector2 size, Vector2 position) {
        Entity& e = scene.CreateEntity(name, parent);
        RectLayout& l = e.AddComponent<RectLayout>();
        l.anchorMin = anchorMin;
        l.anchorMax = anchorMax;
        l.pivot = pivot;
        l.size = size;
        l.position = position;
        return e;
    }

    Engine engine;
    Scene& scene;
    Entity* canvas;
};

void ExpectRect(const UiRect& got, const UiRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST_F(LayoutTest, APortraitScreenTakesThePortraitReferenceAndLayouts) {
    // A button at the bottom right in landscape, bottom centre and scaled down when upright.
    Entity& play = Element("Play", canvas, {1, 0}, {1, 0}, {1, 0}, {300, 90}, {-24, 24});
    PortraitLayout& tall = play.AddComponent<PortraitLayout>();
    tall.anchorMin = tall.anchorMax = tall.pivot = {0.5f, 0};
    tall.size = {400, 100};
    tall.position = {0, 48};
    tall.scale = 0.5f;
    struct Case {
        const char* what;
        Vector2 screen;
        UiRect play;  // screen pixels, y up
    };
    const Case cases[] = {
        {"landscape: the RectLayout", {1280, 720}, {956, 24, 300, 90}},
        {"square counts as landscape",
         {800, 800},
         {800 - 24 * 0.625f - 300 * 0.625f, 15, 187.5f, 56.25f}},
        // 720 x 1280 reference at one pixel each; 400 x 100 halved about the bottom centre
        {"phone upright", {720, 1280}, {260, 48, 200, 50}},
        {"large phone upright: 1.5 pixels each", {1080, 1920}, {390, 72, 300, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRect(ScreenRectOf(play, c.screen), c.play);
    }
    tall.SetEnabled(false);  // a disabled one is not used
    ExpectRect(ScreenRectOf(play, {720, 1280}), {720 - 24 - 300, 24, 300, 90});
}

TEST_F(LayoutTest, CornerAndCentredButtonsAtThreeWindowSizes) {
    // Back button: top-left corner, 24 px margin; play button: centred.
    Entity& back = Element("Back", canvas, {0, 1}, {0, 1}, {0, 1}, {200, 80}, {24, -24});
    Entity& play = Element("Play", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 90}, {});
    struct Case {
        Vector2 screen;
        UiRect back, play;  // screen pixels, y up
    };
    const Case cases[] = {
        // the reference itself: one screen pixel per reference pixel
        {{1280, 720}, {24, 616, 200, 80}, {490, 315, 300, 90}},
        // 4:3: width decides (0.8), the canvas is 1280 x 960 reference pixels
        {{1024, 768}, {19.2f, 684.8f, 160, 64}, {392, 348, 240, 72}},
        // 21:9: height decides (1.5), the canvas is 1706.7 x 720 reference pixels
        {{2560, 1080}, {36, 924, 300, 120}, {1055, 472.5f, 450, 135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        UiScreen::SetSize(c.screen);
        const UiRect b = ScreenRectOf(back), p = ScreenRectOf(play);
        ExpectRect(b, c.back);
        ExpectRect(p, c.play);
        // Both inside the window and apart from each other.
        for (const UiRect& r : {b, p}) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, c.screen.x + 1e-3f);
            EXPECT_LE(r.y + r.height, c.screen.y + 1e-3f);
        }
        EXPECT_TRUE(b.x + b.width < p.x || b.y > p.y + p.height);
    }
}

TEST_F(LayoutTest, AViewsRenderTextureFollowsTheSizeItIsShownAtWithinItsBounds) {
    // An 820 x 440 view; its texture starts at some other size.
    Entity& view =
        Element("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {820, 440}, {});
    auto texture = RenderTexture::Create(100, 100);
    view.AddComponent<RawImage>().texture = texture;
    auto& fit = view.AddComponent<RenderTextureFit>();
    fit.maxSide = 2048;
    struct Case {
        Vector2 screen;
        int width, height;
    };
    const Case cases[] = {
        {{1280, 720}, 820, 440},    {{1024, 768}, 656, 352},  // 0.8 per reference pixel
        {{2560, 1080}, 1230, 660},                            // 1.5
        {{7680, 4320}, 2048, 1099},  // 6 would be 4920 x 2640: cut to the bound, same shape
        {{100, 20}, 30, 16},         // never below the smaller bound; proportions kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        UiScreen::SetSize(c.screen);
        engine.StepFrame();
        EXPECT_EQ(texture->Width(), c.width);
        EXPECT_EQ(texture->Height(), c.height);
    }
    EXPECT_FALSE(fit.Fit());  // an unchanged size is left alone
}

TEST_F(LayoutTest, StretchedAnchorsNestingAndScaleAboutThePivot) {
    UiScreen::SetSize({2560, 1440});  // exactly twice the reference
    // A bottom bar across the whole width, 100 high, inset 24 at the sides.
    Entity& bar = Element("Bar", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {-48, 100}, {0, 24});
    ExpectRect(ScreenRectOf(bar), {48, 48, 2464, 200});
    // The bar spans 48..2512. A button at its right end, pressed down to 0.5: it shrinks about its
    // own pivot (its right edge's middle), and its child label shrinks with it.
    Entity& button = Element("Button", &bar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {200, 80}, {-16, 0});
    Entity& label = scene.CreateEntity("Label", &button);  // no layout: fills its parent
    ExpectRect(ScreenRectOf(label), {2512 - 32 - 400, 148 - 80, 400, 160});
    button.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(ScreenRectOf(button), {2512 - 32 - 200, 148 - 40, 200, 80});
    ExpectRect(ScreenRectOf(label), {2512 - 32 - 200, 148 - 40, 200, 80});
}

TEST_F(LayoutTest, EntityUnderNoCanvasIsAnErrorNamingIt) {
    Entity& loose = scene.CreateEntity("Loose");
    try {
        ScreenRectOf(loose);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Loose'"), std::string::npos);
    }
    // Nonsense screen sizes give a one-pixel screen, never a division by zero.
    UiScreen::SetSize({0, -5});
    EXPECT_EQ(UiScreen::Size(), (Vector2{1, 1}));
    EXPECT_GT(CanvasScaleFactor({0, 0}, {0, 0}), 0);
}

TEST(RichTextTest, TagsGiveRunsAndBadTagsStayText) {
    const Color white = Color::White();
    struct Run {
        std::string text;
        float size;
        bool bold;
        bool newLine;
    };
    struct Case {
        const char* text;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        // the level selection's info text
        {"<size=\"150\">7/</size>50", {{"7/", 150, false, false}, {"50", 20, false, false}}},
        {"<size=50%>a</size>b<b>c</b>",
         {{"a", 10, false, false}, {"b", 20, false, false}, {"c", 20, true, false}}},
        // nested size inside bold, and a line break inside a tag
        {"<b>x<size=40>y\nz</size></b>",
         {{"x", 20, true, false}, {"y", 40, true, false}, {"z", 40, true, true}}},
        // unknown tags, bad values, stray closers and a lone '<' are kept as typed
        {"<i>a</i><size=big>b</b>1 < 2", {{"<i>a</i><size=big>b</b>1 < 2", 20, false, false}}},
        {"", {}},
        {"a\n\nb", {{"a", 20, false, false}, {"", 20, false, true}, {"b", 20, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto runs = ParseRichText(c.text, 20, white, false);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size);
            EXPECT_EQ(runs[i].bold, c.runs[i].bold);
            EXPECT_EQ(runs[i].newLine, c.runs[i].newLine);
        }
    }
    const auto coloured = ParseRichText("<color=#FF000080>r</color>", 20, white, false);
    ASSERT_EQ(coloured.size(), 1u);
    EXPECT_FLOAT_EQ(coloured[0].color.g, 0);
    EXPECT_NEAR(coloured[0].color.a, 128 / 255.0f, 1e-6f);
}

}  // namespace
}  // namespace sd
