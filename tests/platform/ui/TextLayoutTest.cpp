#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiPainter.h"

namespace sd {
namespace {

// The DejaVu faces and a glyph atlas; skips where the fonts are not installed.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            fonts = UiFonts::LoadDejaVu();
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << e.what();
        }
    }
    TextBlock Lay(const std::string& text, UiRect box, TextSetting setting = {}, float size = 20) {
        return LayoutText(ParseRichText(text, size, Color::White(), false), box, 1, setting, fonts,
                          atlas, size);
    }

    UiFonts fonts;
    GlyphAtlas atlas{512};
};

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesAndInsideAWordTooLongForTheBox) {
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"drive steady", 1000, 1}, {"drive steady", 70, 2},  // each word fits alone
        {"steady", 30, 3},    // one word, broken where it runs out of room
        {"a\nb", 1000, 2},    // a line break always breaks
        {"a\n\nb", 1000, 3},  // and an empty line keeps its height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UiRect box{10, 0, c.width, 400};
        const TextBlock block = Lay(c.text, box);
        EXPECT_EQ(block.lineCount, c.lines);
        for (const PlacedGlyph& g : block.glyphs) {
            EXPECT_GE(g.screen.x, box.x - 2);
            EXPECT_LE(g.screen.x + g.screen.width, box.x + box.width + 2);
        }
    }
    // Without wrapping a line runs on past its box.
    TextSetting noWrap;
    noWrap.wrap = false;
    EXPECT_EQ(Lay("drive steady", {0, 0, 70, 400}, noWrap).lineCount, 1);
    // An empty line is as tall as a full one.
    EXPECT_NEAR(Lay("a\n\nb", {0, 0, 100, 400}).bounds.height,
                3 * Lay("a", {0, 0, 100, 400}).bounds.height, 1);
}

TEST_F(TextLayoutTest, SizeTagSetsItsRunLargerOnTheSameBaseline) {
    // The level selection's info text: "7/" large, the level count at the label's size.
    const TextBlock block = Lay("<size=\"150\">7/</size>50", {0, 0, 600, 300});
    ASSERT_EQ(block.glyphs.size(), 4u);
    const UiRect seven = block.glyphs[0].screen, five = block.glyphs[2].screen;
    EXPECT_GT(seven.height, 5 * five.height);
    EXPECT_NEAR(seven.y, five.y, 3);  // digits sit on the baseline
    EXPECT_GT(five.x, seven.x + seven.width);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockAndTheCaretFollowsTheText) {
    const UiRect box{100, 100, 400, 200};
    TextSetting s;
    s.alignment = TextAlignment::MiddleCenter;
    const TextBlock centred = Lay("steady", box, s);
    EXPECT_NEAR(centred.bounds.x + centred.bounds.width / 2, 300, 1.5f);
    EXPECT_NEAR(centred.bounds.y + centred.bounds.height / 2, 200, 1.5f);
    s.alignment = TextAlignment::LowerRight;
    const TextBlock right = Lay("steady", box, s);
    EXPECT_NEAR(right.bounds.x + right.bounds.width, 500, 1.5f);
    EXPECT_NEAR(right.bounds.y, 100, 1.5f);

    // An empty field's caret stands at the start, as tall as the text would be.
    s.alignment = TextAlignment::MiddleLeft;
    const TextBlock empty = Lay("", box, s);
    EXPECT_NEAR(empty.caret.x, 100, 0.5f);
    EXPECT_GT(empty.caretHeight, 15);
    const TextBlock typed = Lay("ab", box, s);
    EXPECT_GT(typed.caret.x, typed.glyphs.back().screen.x);
    EXPECT_NEAR(typed.caret.y, empty.caret.y, 0.5f);
}

TEST_F(TextLayoutTest, KerningMovesTheSecondGlyphOfItsPairOnly) {
    // "T" and "o" kern closer in DejaVu; "o" and "o" do not, so the two o's of "Too" stand as
    // far apart as in "oo", and the first o comes closer to the T than its plain advance.
    const FontFace& face = fonts.Face(false);
    const int t = face.GlyphIndex('T'), o = face.GlyphIndex('o');
    ASSERT_LT(face.Kerning(t, o, 40), -0.5f);
    const UiRect box{0, 0, 600, 100};
    const TextBlock too = Lay("Too", box, {}, 40), oo = Lay("oo", box, {}, 40),
                    tx = Lay("T", box, {}, 40), ox = Lay("o", box, {}, 40);
    ASSERT_EQ(too.glyphs.size(), 3u);
    ASSERT_EQ(oo.glyphs.size(), 2u);
    EXPECT_NEAR(too.glyphs[2].screen.x - too.glyphs[1].screen.x,
                oo.glyphs[1].screen.x - oo.glyphs[0].screen.x, 1);
    const float plain = face.Advance(t, 40) + (ox.glyphs[0].screen.x - tx.glyphs[0].screen.x);
    EXPECT_NEAR(too.glyphs[1].screen.x - too.glyphs[0].screen.x, plain + face.Kerning(t, o, 40), 1);
}

TEST_F(TextLayoutTest, AFullAtlasSaysSoAndStartsAgainWhenCleared) {
    GlyphAtlas small(128);  // the corner disc takes 64 x 64 of it
    const FontFace& face = fonts.Face(true);
    int placed = 0;
    for (uint32_t c = 'A'; c <= 'Z' && !small.Overflowed(); ++c)
        if (small.Find(face, face.GlyphIndex(c), 40)) ++placed;
    EXPECT_TRUE(small.Overflowed());
    EXPECT_GT(placed, 2);
    // A glyph larger than the whole atlas is refused, not written out of bounds.
    small.Clear();
    EXPECT_FALSE(small.Overflowed());
    EXPECT_EQ(small.Find(face, face.GlyphIndex('W'), 160), nullptr);
    small.Clear();
    EXPECT_NE(small.Find(face, face.GlyphIndex('A'), 40), nullptr);
}

TEST_F(TextLayoutTest, PainterGrowsTheAtlasWhenOneFramesGlyphsDoNotFit) {
    Engine engine;
    Scene& scene = engine.CreateScene("text");
    Entity& canvas = scene.CreateEntity("Canvas");
    canvas.AddComponent<Canvas>();
    Text& label = scene.CreateEntity("Label", &canvas).AddComponent<Text>();
    label.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    label.fontSize = 60;
    UiPainter painter(fonts, 128);
    UiBatch batch;
    painter.Paint({1280, 720}, batch);
    EXPECT_GE(painter.Atlas().GetTexture().Width(), 512);
    EXPECT_EQ(batch.Indices().size(), 26u * 6);  // every letter drawn, none left out
}

TEST(Utf8Test, MalformedBytesReadAsReplacementCharacters) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<uint32_t> codepoints;
    };
    const Case cases[] = {
        {"ascii", "Az", {'A', 'z'}},
        {"two, three and four bytes",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97",
         {0xE9, 0x20AC, 0x1F697}},
        {"a lone continuation byte",
         "a\x80"
         "b",
         {'a', 0xFFFD, 'b'}},
        {"an overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"a surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"cut short at the end", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.codepoints);
    }
}

// Without the system's fonts the interface still has text: the copy shipped with the game,
// else the font built into the program; one warning says which.
TEST(GameFontsTest, WithoutTheSystemFontsTheShippedCopyDrawsAndSaysSo) {
    const char* old = std::getenv("SD_FONT_DIR");
    const std::string saved = old ? old : "";
    setenv("SD_FONT_DIR", "/nonexistent-font-folder", 1);
    {
        LogCapture log;
        UiFonts fonts;
        EXPECT_NO_THROW(fonts = UiFonts::LoadForGame(SD_ASSETS_DIR "/fonts"));
        EXPECT_TRUE(fonts.regular && fonts.bold);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("the copy the game ships in", LogLevel::Warning));
    }
    {
        LogCapture log;
        UiFonts fonts;
        EXPECT_NO_THROW(fonts = UiFonts::LoadForGame("/nonexistent-too"));
        ASSERT_TRUE(fonts.regular && fonts.bold);
        EXPECT_EQ(fonts.regular->Name(), "built-in font");
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("built into the game", LogLevel::Warning));
        // Its glyphs have ink, in the atlas the painter draws from.
        GlyphAtlas atlas(256);
        const AtlasGlyph* glyph = atlas.Find(*fonts.bold, fonts.bold->GlyphIndex('Q'), 28);
        ASSERT_NE(glyph, nullptr);
        EXPECT_GT(glyph->width * glyph->height, 100);
        EXPECT_GT(fonts.regular->Advance(fonts.regular->GlyphIndex('W'), 28), 10.0f);
    }
    if (old) {
        setenv("SD_FONT_DIR", saved.c_str(), 1);
    } else {
        unsetenv("SD_FONT_DIR");
    }
}

}  // namespace
}  // namespace sd
