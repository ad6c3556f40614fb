/*
 * Runs Utf8::Sanitize and Utf8::IsValid over a table of byte strings, each with the text expected
 * once its ill-formed parts have been replaced.
 */
#include <string>

#include <gtest/gtest.h>

#include "ads/Utf8.h"

namespace sd {
namespace {

constexpr const char* R = "\xEF\xBF\xBD";  // U+FFFD

struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
};

// One U+FFFD per maximal ill-formed subsequence, as the Unicode standard recommends.
TEST(Utf8, SanitizeReplacesEachIllFormedSubsequence) {
    // A sequence is dropped at the first byte that cannot continue it. After E0 only A0 to BF may
    // follow, so E0 80 AF gives three replacements, one for each byte, while F0 9F 9A is a proper
    // start that merely ends early and gives one.
    const Case cases[] = {
        {"well-formed text stays",
         "Stra\xC3\x9F"
         "e \xF0\x9F\x9A\x97",
         "Stra\xC3\x9F"
         "e \xF0\x9F\x9A\x97"},
        {"stray continuation byte",
         "a\x80"
         "b",
         std::string("a") + R + "b"},
        {"byte never used", "\xFF", R},
        {"overlong two-byte form, two bytes", "\xC0\xAF", std::string(R) + R},
        {"overlong three-byte form", "\xE0\x80\xAF", std::string(R) + R + R},
        {"surrogate", "\xED\xA0\x80", std::string(R) + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", std::string(R) + R + R + R},
        {"cut-off four-byte sequence is one", "\xF0\x9F\x9A", R},
        {"cut-off sequence before ASCII",
         "\xE2\x82"
         "x",
         std::string(R) + "x"},
        {"NUL is kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string result = Utf8::Sanitize(c.bytes);
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(Utf8::IsValid(result));
        // A row is valid input exactly when it expects its own bytes back, so the table needs no
        // flag for it.
        EXPECT_EQ(Utf8::IsValid(c.bytes), c.bytes == c.expected);
    }
}

}  // namespace
}  // namespace sd
