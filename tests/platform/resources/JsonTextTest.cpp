// The JSON text reader every data asset goes through: hostile text gives short errors naming
// the file, never the library's exceptions, a crash or a megabyte message.
#include <string>

#include <gtest/gtest.h>

#include "platform/resources/JsonText.h"

namespace sd::testing {
namespace {

using nlohmann::json;

// Gives valid JSON: arrays inside one another to the given depth, the innermost empty.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTextTest, HostileTextIsAShortErrorNamingTheFile) {
    const std::string megabyte(1 << 20, '7');
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // part of the error after the file name
    };
    // Column 65 is the 65th bracket, so reading stops there and not after all 100,000. The
    // thousand brackets inside a string would trip the same limit if they were counted; the stray
    // brace after them makes the text fail for a different reason, which tells the two apart.
    const Case cases[] = {
        {"nested 100,000 deep", Nested(100000),
         "at line 1, column 65: arrays and objects nested deeper"},
        {"brackets in a string do not count", "[\"" + std::string(1000, '[') + "\", [}",
         "malformed JSON at line 1"},
        {"number overflow", "{\"a\": 1e999}", "number out of range"},
        {"overflow with a megabyte of digits", "[" + megabyte + "e999]", "number out of range"},
        {"unterminated megabyte string", "[\"" + std::string(1 << 20, 'x'),
         "malformed JSON at line 1"},
        {"bad token on line 3", "{\n\"a\": 1,\n\"b\": nope}", "malformed JSON at line 3, column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseJsonText(c.text, "data/x.json");
            ADD_FAILURE() << "parsed";
        } catch (const JsonTextError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The failure output is cut to 300 characters in case the message is huge.
            EXPECT_EQ(message.rfind("data/x.json: ", 0), 0u) << message.substr(0, 300);
            EXPECT_NE(message.find(c.message), std::string::npos) << message.substr(0, 300);
            EXPECT_LT(message.size(), 400u);
        }
    }
    // The greatest allowed depth still parses; the outer array holds one element.
    EXPECT_EQ(ParseJsonText(Nested(kMaxJsonDepth), "ok.json").size(), 1u);
}

TEST(JsonTextTest, ShortJsonShowsAPrefixOfAnyValue) {
    json deep = json::array();
    // Moving the value avoids copying the whole nest at every turn.
    for (int i = 0; i < 100000; ++i) deep = json::array({std::move(deep)});  // built, not parsed
    json wide = json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(i);
    struct Case {
        const char* what;
        json value;
        std::string expected;
    };
    // Long values keep 60 characters before the dots: a quote and 59 letters, or the list up to
    // "22,". The two-byte letter starts after those 60, and neither of its bytes may appear.
    const Case cases[] = {
        {"small values whole", json{{"a", 1}, {"b", "x"}}, R"({"a":1,"b":"x"})"},
        {"a megabyte string", json(std::string(1 << 20, 'q')), "\"" + std::string(59, 'q') + "..."},
        {"a long array", wide, "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,..."},
        {"a cut inside a UTF-8 letter", json(std::string(59, 'a') + "\xc3\xa9"),
         "\"" + std::string(59, 'a') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShortJson(c.value), c.expected);
    }
    const std::string shown = ShortJson(deep);
    EXPECT_EQ(shown.rfind("[[[[", 0), 0u);
    // The extra 3 are the dots.
    EXPECT_LE(shown.size(), kMaxJsonShownChars + 3);
}

}  // namespace
}  // namespace sd::testing
