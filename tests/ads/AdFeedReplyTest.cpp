// The ad feed reply, byte for byte: leading letters, separators, tags, image fields, limits.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

#include "ads/AdFeedReply.h"
#include "ads/NewCrypt.h"
#include "support/FeedTestSupport.h"

namespace sd {
namespace {

using test::FeedOf;
using test::ItemOf;
using test::SolidPng;
using test::TestAd;

// Checks how AdFeedReply turns a reply into ads, using hand-built, generated and damaged input.
// The fixture puts the feed pass phrase into NewCrypt's static state before a test body runs,
// because bundle ids are encrypted and read back with that shared phrase. Tests of whole replies
// go through ReadReply and mostly compare the result by its Summary lines, its complete flag and
// its error text. The other tests call the single steps directly: trimming, splitting, finding
// tags, parsing image bytes, mapping type codes and reading the PNG header.
class AdFeedReplyTest : public ::testing::Test {
protected:
    AdFeedReplyTest() {
        Log::SetStderrEnabled(false);
        NewCrypt::SetPassPhrase(test::kFeedPassPhrase);
    }
    ~AdFeedReplyTest() override {
        // Static state outlives the fixture, so without these two calls the phrase and the muted
        // stderr would carry over into the next test of the process.
        NewCrypt::ClearPassPhrase();
        Log::SetStderrEnabled(true);
    }

    // The reply as the client reads it: ASCII, leading letters trimmed, then the items.
    static AdFeedReadResult ReadReply(std::string_view reply,
                                      const AdFeedReadSettings& settings = {}) {
        const std::string text = AdFeedReply::BodyToText(
            {reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()});
        // The trim has to come before the read: a leading "spliting" left in place would split off
        // an empty first item, and an empty item ends the reading as malformed. The text dies on
        // return, so the result must own its strings.
        return AdFeedReply::Read(AdFeedReply::TrimLeadingLetters(text), settings);
    }
    // Gives one line per ad, in result order, such as "FullScreen com.x 12". The width shows which
    // picture the ad got: an image that was not decoded shows up as 2. The texture is dereferenced
    // unchecked, so an ad must have one even when its image is bad.
    static std::vector<std::string> Summary(const AdFeedReadResult& result) {
        std::vector<std::string> out;
        for (const AdObjectPtr& ad : result.ads)
            out.push_back(ToString(ad->AdType) + " " + ad->bundleId + " " +
                          std::to_string(ad->texture2d->Width()));
        return out;
    }
    // Joins the parts without checking or encoding the content, which lets a test place a
    // malformed value between valid tags.
    static std::string Field(std::string_view start, std::string_view content,
                             std::string_view end) {
        return std::string(start) + std::string(content) + std::string(end);
    }
};

// The trim works on a set of characters, not on the whole word: "snap[{head}]" loses 's' and 'n',
// which both occur in "spliting", and stops at 'a'.
TEST_F(AdFeedReplyTest, TrimsOnlyTheLettersOfTheSeparatorWordFromTheStart) {
    struct Case {
        std::string_view reply, trimmed;
    } cases[] = {
        {"splitingspliting[{head}]", "[{head}]"},  // leading separator words vanish whole
        {"gilt[{head}]", "[{head}]"},              // letters of the word in any order
        {"snap[{head}]", "ap[{head}]"},            // 'a' is not one of them: the rest stays
        {"[{head}]spl", "[{head}]spl"},            // an item that begins with a tag is untouched
        {"Spl", "Spl"},                            // case-sensitive
        {"tttt", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply));
        EXPECT_EQ(AdFeedReply::TrimLeadingLetters(c.reply), c.trimmed);
    }
}

TEST_F(AdFeedReplyTest, SplitsAtEverySeparatorKeepingEmptyPieces) {
    using Items = std::vector<std::string_view>;
    // An empty text still gives one piece, which is why an empty reply is reported as a malformed
    // item 1 and not as a feed without ads.
    EXPECT_EQ(AdFeedReply::SplitItems(""), Items{""});
    EXPECT_EQ(AdFeedReply::SplitItems("a"), Items{"a"});
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator of macro arguments.
    EXPECT_EQ(AdFeedReply::SplitItems("asplitingb"), (Items{"a", "b"}));
    // The number of pieces is the number of separators plus one: two in a row here make three
    // pieces, the middle one empty.
    EXPECT_EQ(AdFeedReply::SplitItems("asplitingsplitingb"), (Items{"a", "", "b"}));
    EXPECT_EQ(AdFeedReply::SplitItems("aspliting"), (Items{"a", ""}));
    EXPECT_EQ(AdFeedReply::SplitItems("asplittingb"), Items{"asplittingb"});  // not the word
}

// A missing tag and an empty field both give "", so a caller can't tell them apart from the
// result. The search for the end tag begins behind the start tag, and a second start tag on the
// way is plain content.
TEST_F(AdFeedReplyTest, GetBetweenTakesTheFirstStartTagAndTheNextEndTag) {
    struct Case {
        std::string_view content, expected;
    } cases[] = {
        {"x<a>one</a>y<a>two</a>", "one"}, {"<a></a>", ""}, {"<a>no end", ""}, {"no start</a>", ""},
        {"</a>before<a>after", ""},   // the end tag only before the start tag: empty, no failure
        {"</a><a>late</a>", "late"},  // an end tag before the start tag is skipped
        {"<a>x<a>y</a>", "x<a>y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.content));
        EXPECT_EQ(AdFeedReply::GetBetween(c.content, "<a>", "</a>"), c.expected);
    }
}

TEST_F(AdFeedReplyTest, ParsesImageFields) {
    using Bytes = std::vector<std::uint8_t>;
    // An empty optional means that the whole field is refused; no bytes before the bad piece are
    // handed out. The limit of 255 applies to the value and not to the number of digits, so "007"
    // is 7 while a long run of zeros before 256 is still refused.
    struct Case {
        std::string_view bits;
        std::optional<Bytes> bytes;
    } cases[] = {
        {"-137-80-78-71", Bytes{137, 80, 78, 71}},  // leading '-' are ignored
        {"---0-255", Bytes{0, 255}},
        {"007-+5- 9 -\t1\r\n", Bytes{7, 5, 9, 1}},  // zeros, a plus, blanks and line breaks around
        {"137--80", std::nullopt},                  // empty piece between two '-'
        {"1-2-", std::nullopt},                     // empty piece after a trailing '-'
        {"", std::nullopt},                         // no image field at all
        {"---", std::nullopt},
        {"256", std::nullopt},
        {"00000000000000000000256", std::nullopt},
        {"1 2", std::nullopt},
        {"+ 1", std::nullopt},
        {"++1", std::nullopt},
        {"0x1", std::nullopt},
        {"\xd9", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bits));
        std::string error;
        const auto bytes = AdFeedReply::ParseImageBytes(c.bits, &error);
        EXPECT_EQ(bytes, c.bytes);
        // The error must be set exactly when no bytes come back. The string is new for each case,
        // so a message from an earlier one can't satisfy this.
        EXPECT_EQ(error.empty(), c.bytes.has_value()) << error;
    }
}

// The reader takes four characters at a time where it can; it must agree with the plain rule
// on every field, whatever the mix of digits, dashes, blanks and stray characters.
TEST_F(AdFeedReplyTest, ImageFieldsAgreeWithThePlainRule) {
    auto plain = [](std::string_view bits) -> std::optional<std::vector<std::uint8_t>> {
        while (!bits.empty() && bits.front() == '-') bits.remove_prefix(1);
        std::vector<std::uint8_t> out;
        for (;;) {
            // For the last piece find gives npos, and substr then takes all that is left.
            const std::size_t dash = bits.find('-');
            std::string_view piece = bits.substr(0, dash);
            // Blanks go before the plus sign is looked at, so " +5" is accepted, while "+ 1" keeps
            // a blank behind the plus and fails the digit check.
            while (!piece.empty() &&
                   std::string_view(" \t\r\n").find(piece.front()) != std::string_view::npos)
                piece.remove_prefix(1);
            while (!piece.empty() &&
                   std::string_view(" \t\r\n").find(piece.back()) != std::string_view::npos)
                piece.remove_suffix(1);
            // Removes one plus at most: "++1" becomes "+1", which is not all digits.
            if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
            if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos)
                return std::nullopt;
            unsigned value = 0;
            // The cap stops a long run of digits from overflowing. It can't turn a bad value into
            // a good one: 2560 becomes 1000, the next digit gives at least 10000, and that is
            // capped to 1000 again, still above 255.
            for (char c : piece) value = std::min(1000u, value * 10 + unsigned(c - '0'));
            if (value > 255) return std::nullopt;
            out.push_back(static_cast<std::uint8_t>(value));
            if (dash == std::string_view::npos) return out;
            // After a trailing '-' nothing is left, so the next turn finds an empty piece and
            // refuses the field, as for "1-2-".
            bits.remove_prefix(dash + 1);
        }
    };
    // The fixed seed repeats the same fields on every run, so a mismatch can be reproduced. The
    // remainder is used because the output of the standard distributions differs between
    // libraries.
    std::mt19937 random(5);
    // The digits appear four times over to make well-formed fields likely. The byte 0xb0 is '0'
    // with its top bit set, which catches a reader that looks only at the lower bits.
    const std::string_view alphabet = "0123456789012345678901234567890123456789------- +\t\n\xb0x";
    int valid = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bits;
        // Lengths run from 0 to 23, so empty fields and tails shorter than four characters come up
        // too.
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) bits.push_back(alphabet[random() % alphabet.size()]);
        const auto expected = plain(bits);
        ASSERT_EQ(AdFeedReply::ParseImageBytes(bits), expected) << bits;
        valid += expected.has_value();
    }
    EXPECT_GT(valid, 500);  // the mix reaches well-formed fields too
}

// An unknown code is not an error: anything but the two exact codes, even "#FS " with a blank
// behind it, becomes an icon ad.
TEST_F(AdFeedReplyTest, TypeCodesAreExact) {
    EXPECT_EQ(AdFeedReply::LoadAdType("#BN"), AdTypes::Banner250x350);
    EXPECT_EQ(AdFeedReply::LoadAdType("#FS"), AdTypes::FullScreen);
    for (std::string_view other : {"#bn", "#fs", "", "#FS ", "FS", "#IC"})
        EXPECT_EQ(AdFeedReply::LoadAdType(other), AdTypes::Icon200x200) << other;
}

TEST_F(AdFeedReplyTest, ReadsAFeedOfEveryKindInReplyOrder) {
    const AdFeedReadResult result = ReadReply(FeedOf({{AdTypes::FullScreen, 30, "com.a.full"},
                                                      {AdTypes::Banner250x350, 25, "com.b.banner"},
                                                      {AdTypes::Icon200x200, 20, "com.c.icon"}}));
    ASSERT_TRUE(result.complete) << result.error;
    EXPECT_EQ(Summary(result),
              (std::vector<std::string>{"FullScreen com.a.full 30", "Banner250x350 com.b.banner 25",
                                        "Icon200x200 com.c.icon 20"}));
    const AdObject& ad = *result.ads[0];
    EXPECT_EQ(ad.appUrl, "https://play.google.com/store/apps/details?id=com.a.full");
    EXPECT_EQ(ad.texture2d->Height(), 4);
    ASSERT_TRUE(ad.adImage);
    // The sprite must share the ad's own texture, and its rectangle must span all of it, here 30
    // by 4.
    EXPECT_EQ(ad.adImage->texture, ad.texture2d);
    EXPECT_EQ(ad.adImage->rect, (TextureRect{0, 0, 30, 4}));
    EXPECT_EQ(ad.adImage->pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(ad.adImage->pixelsPerUnit, 100);
}

TEST_F(AdFeedReplyTest, WireFormatCases) {
    const std::string png = AdFeedReply::ImageField(SolidPng(12, 4));
    const std::string bid = NewCrypt::Encrypt("com.x");
    const std::string head = Field(AdFeedReply::HeadStart, "#FS", AdFeedReply::HeadEnd);
    const std::string bits = Field(AdFeedReply::BitsStart, png, AdFeedReply::BitsEnd);
    const std::string bidField = Field(AdFeedReply::BidStart, bid, AdFeedReply::BidEnd);
    // Changing the order of these parts must not matter, since fields are found by their tags and
    // not by position.
    const std::string good = head + bits + bidField;
    struct Case {
        const char* what;
        std::string reply;
        std::vector<std::string> ads;
        bool complete;
    } cases[] = {
        {"fields in the order head, image, bundle id", good, {"FullScreen com.x 12"}, true},
        {"bundle id, image, head", bidField + bits + head, {"FullScreen com.x 12"}, true},
        {"a leading separator word makes no empty item",
         "spliting" + good,
         {"FullScreen com.x 12"},
         true},
        {"non-ASCII bytes between fields read as '?'",
         good + "\xc3\xa9",
         {"FullScreen com.x 12"},
         true},
        {"empty reply: one empty, malformed item", "", {}, false},
        {"trailing separator: a last empty item",
         good + "spliting",
         {"FullScreen com.x 12"},
         false},
        {"two separators in a row",
         good + "splitingspliting" + good,
         {"FullScreen com.x 12"},
         false},
        {"an item without an image field ends the reading",
         good + "spliting" + head + bidField + "spliting" + good,
         {"FullScreen com.x 12"},
         false},
        {"a malformed image field ends the reading at its item",
         good + "spliting" + head + Field(AdFeedReply::BitsStart, "137--80", AdFeedReply::BitsEnd) +
             bidField + "spliting" + good,
         {"FullScreen com.x 12"},
         false},
        {"a byte above 255",
         Field(AdFeedReply::BitsStart, "1-256", AdFeedReply::BitsEnd),
         {},
         false},
        {"an image end tag only before its start tag",
         std::string(AdFeedReply::BitsEnd) + std::string(AdFeedReply::BitsStart) + png,
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AdFeedReadResult result = ReadReply(c.reply);
        // Ads read before a bad item are kept, and nothing after it is read: good, bad, good gives
        // one ad, not two.
        EXPECT_EQ(Summary(result), c.ads);
        EXPECT_EQ(result.complete, c.complete);
        EXPECT_EQ(result.error.empty(), c.complete) << result.error;
    }
}

TEST_F(AdFeedReplyTest, ErrorNamesTheItemAndTheByte) {
    // Items and bytes are both counted from 1. "1-2--3" splits into 1, 2, an empty piece and 3, so
    // byte 3 is the empty one.
    const std::string reply = ItemOf({AdTypes::Icon200x200, 3, "com.ok"}) + "spliting" +
                              Field(AdFeedReply::BitsStart, "1-2--3", AdFeedReply::BitsEnd);
    const AdFeedReadResult result = ReadReply(reply);
    EXPECT_EQ(result.ads.size(), 1u);
    EXPECT_EQ(result.error, "ad item 2: image byte 3 is empty");
    EXPECT_EQ(ReadReply("").error, "ad item 1: no image field");
}

TEST_F(AdFeedReplyTest, UndecodableImagesAndBadBundleIdsStillMakeAnAd) {
    // The four bytes are only the start of the PNG signature: a well-formed image field that can't
    // be decoded. Bad content inside valid fields must leave the reply complete, unlike a
    // malformed field.
    const std::string reply =
        AdFeedReply::WriteItem("#BN", std::vector<std::uint8_t>{137, 80, 78, 71}, "not base64!");
    const AdFeedReadResult result = ReadReply(reply);
    ASSERT_TRUE(result.complete) << result.error;
    ASSERT_EQ(result.ads.size(), 1u);
    const AdObject& ad = *result.ads[0];
    EXPECT_EQ(ad.AdType, AdTypes::Banner250x350);
    EXPECT_EQ(ad.texture2d->Width(), 2);
    EXPECT_EQ(ad.texture2d->Height(), 2);
    EXPECT_EQ(ad.adImage->rect, (TextureRect{0, 0, 2, 2}));
    // The failure's message stands in for the id, in the link too, unescaped.
    EXPECT_NE(ad.bundleId.find("failed"), std::string::npos) << ad.bundleId;
    EXPECT_EQ(ad.appUrl, "https://play.google.com/store/apps/details?id=" + ad.bundleId);
    // The message ends up in the store link, so it must not carry the pass phrase.
    EXPECT_EQ(ad.bundleId.find(test::kFeedPassPhrase), std::string::npos);
}

TEST_F(AdFeedReplyTest, StoreHostIsASetting) {
    AdFeedReadSettings settings;
    settings.storeWebHost = "store.example";
    const AdFeedReadResult result = ReadReply(ItemOf({AdTypes::Icon200x200, 2, "com.q"}), settings);
    ASSERT_EQ(result.ads.size(), 1u);
    EXPECT_EQ(result.ads[0]->appUrl, "https://store.example/store/apps/details?id=com.q");
}

// Two large images first in the reply must not leave the small ads after them blank: the
// budget goes to the smallest images first.
TEST_F(AdFeedReplyTest, PixelBudgetGoesToTheSmallestImagesFirst) {
    AdFeedReadSettings settings;
    // In reply order the two large images and one small one would fill it, leaving com.d blank.
    settings.maxTotalPixels = 2 * 100 * 4 + 10 * 4;
    // Has to exist before the read, or it would miss what is logged during it.
    LogCapture log;
    const AdFeedReadResult result = ReadReply(FeedOf({{AdTypes::Icon200x200, 100, "com.a"},
                                                      {AdTypes::Icon200x200, 100, "com.b"},
                                                      {AdTypes::Icon200x200, 10, "com.c"},
                                                      {AdTypes::Icon200x200, 10, "com.d"}}),
                                              settings);
    // Running out of budget gives a warning, not an error: the reply still counts as complete and
    // the ads keep their order.
    ASSERT_TRUE(result.complete) << result.error;
    EXPECT_EQ(Summary(result),
              (std::vector<std::string>{"Icon200x200 com.a 100", "Icon200x200 com.b 2",
                                        "Icon200x200 com.c 10", "Icon200x200 com.d 10"}));
    // Counts decoded images only; the 2 by 2 blank of com.b adds nothing.
    EXPECT_EQ(result.decodedPixels, 480u);
    ASSERT_EQ(result.warnings.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(result.warnings[0].rfind("ad item 2: its image of 400 pixels would pass", 0), 0u);
    EXPECT_FALSE(log.Contains("would pass"))
        << "left to the caller, which may be on another thread";
}

TEST_F(AdFeedReplyTest, ReadingStopsAtTheItemLimit) {
    AdFeedReadSettings settings;
    settings.maxAds = 2;
    const AdFeedReadResult result = ReadReply(FeedOf({{AdTypes::Icon200x200, 3, "com.a"},
                                                      {AdTypes::Icon200x200, 3, "com.b"},
                                                      {AdTypes::Icon200x200, 3, "com.c"}}),
                                              settings);
    EXPECT_EQ(result.ads.size(), 2u);
    // Passing the item limit, unlike the pixel budget, makes the result incomplete, though the
    // first two ads are kept.
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.error,
              "the reply holds more than 2 ad items; ad item 3 and later are dropped");
}

TEST_F(AdFeedReplyTest, PngPixelCountReadsTheHeaderOnly) {
    std::vector<std::uint8_t> png = SolidPng(300, 7);
    EXPECT_EQ(AdFeedReply::PngPixelCount(png), 2100u);
    // In a PNG the width and height lie in bytes 16 to 23, so 30 bytes still hold them although
    // the header chunk's checksum is cut.
    png.resize(30);  // a cut file still has its header
    EXPECT_EQ(AdFeedReply::PngPixelCount(png), 2100u);
    // Breaks the 'P' of the signature while the size fields stay intact, so the signature must be
    // checked before the size is believed.
    png[1] = 'Q';
    EXPECT_EQ(AdFeedReply::PngPixelCount(png), std::nullopt);
    EXPECT_EQ(AdFeedReply::PngPixelCount(std::vector<std::uint8_t>(10, 0)), std::nullopt);
}

}  // namespace
}  // namespace sd
