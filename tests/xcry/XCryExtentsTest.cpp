#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "xcry/XCryExtents.h"

namespace sd {
namespace {

using X = XCryExtents;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Distance from a float to its next neighbour away from zero.
double Ulp(float value) {
    float a = std::fabs(value);
    return static_cast<double>(std::nextafter(a, kInf)) - a;
}

TEST(XCryNumbers, CompactNumberTable) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.25f, ".25"},         // no digit before the point
        {-0.5f, "-.5"},         //
        {2.0f, "2"},            // bare point dropped
        {100.0f, "100"},        // zeros before the point stay
        {12.34567f, "12.346"},  // three decimals
        {0.0004f, ""},          // rounds to zero: empty
        {-0.0004f, ""},         // a negative that rounds to zero is empty too, not "-"
        {0.0f, ""},
        {-0.0f, ""},
        {0.0625f, ".063"},    // exact half: away from zero
        {-0.0625f, "-.063"},  //
        {0.001f, ".001"},
        {1.0001f, "1"},
        {0.0005f, ".001"},          // the float is 0.000500000024: above the half
        {0.9995f, ".999"},          // the float is 0.999499977: below the half, so not "1"
        {0.0025f, ".002"},          // the float is 0.00249999994
        {123456.7f, "123456.703"},  // the float is 123456.703125
        {-90.0f, "-90"},
        {1e20f, "100000002004087734272"},  // the float's exact integer value
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440"},
        {std::numeric_limits<float>::denorm_min(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(X::CompactNumber(c.value), c.text);
    }
}

TEST(XCryNumbers, GeneralNumberTable) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.2f, "0.2"},    // shortest form of the float's seven digits
        {62.5f, "62.5"},  //
        {1.0f / 3.0f, "0.3333333"},
        {0.00001f, "1E-05"},    // exponent form below 1E-04, two exponent digits
        {-0.00001f, "-1E-05"},  //
        {0.0001f, "0.0001"},    // 9.99999975E-05 rounds up to 1E-04: fixed form
        {0.00012345678f, "0.0001234568"},
        {12345678.0f, "1.234568E+07"},  // exponent form from 1E+07 on
        {10000000.0f, "1E+07"},
        {9999999.0f, "9999999"},  // largest fixed form
        {1234567.0f, "1234567"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f, "1"},
        {30.0f, "30"},
        {-1.5f, "-1.5"},
        {0.5f, "0.5"},  // a leading "0" here, unlike compact numbers
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::min(), "1.175494E-38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(X::GeneralNumber(c.value), c.text);
    }
}

TEST(XCryNumbers, NonFiniteValuesAreNotWritten) {
    for (float value : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(X::CompactNumber(value), XCryError);
        EXPECT_THROW(X::GeneralNumber(value), XCryError);
        EXPECT_THROW(X::Serialize(Vector3(0, value, 0)), XCryError);
        EXPECT_THROW(X::Serialize(Color(1, 1, 1, value)), XCryError);
    }
}

TEST(XCryNumbers, ParseFloatAccepts) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"0", 0.0f},
        {"62.5", 62.5f},
        {".5", 0.5f},
        {"-.5", -0.5f},
        {"+.5", 0.5f},
        {"5.", 5.0f},
        {"007", 7.0f},
        {"1E-05", 0.00001f},
        {"1e5", 100000.0f},
        {"1.234568E+07", 12345680.0f},
        {"12.346", 12.346f},
        {"1.401298E-45", std::numeric_limits<float>::denorm_min()},
        {"3.402823E+38", 3.402823e38f},
        {"1e-50", 0.0f},  // underflow reads as zero
        {"0.000000000000000000000000000000000000000000000000001", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(X::ParseFloat(c.text), c.value);
    }
    EXPECT_TRUE(std::signbit(X::ParseFloat("-1e-50")));
    EXPECT_TRUE(std::signbit(X::ParseFloat("-0")));
}

TEST(XCryNumbers, ParseFloatRejectsAndNamesTheText) {
    const char* bad[] = {
        "",      ".",    "-",        "+",
        "-.",    "e5",   ".e5",      "1e",
        "1e+",   "1E-",  "inf",      "-inf",
        "nan",   "NaN",  "Infinity", " 1",
        "1 ",    "1,5",  "0x10",     "1..2",
        "1.2.3", "--1",  "+-1",      "-+1",
        "1.5f",  "1e39", "-1e39",    "1e99999999999999999999",  // too large for a float
        "1:2",   "@0",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            X::ParseFloat(text);
            ADD_FAILURE() << "accepted";
        } catch (const XCryError& e) {
            EXPECT_NE(std::string(e.what()).find('"' + std::string(text) + '"'), std::string::npos)
                << e.what();
        }
    }
}

TEST(XCryNumbers, Integers) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"0", 0},
        {"-1", -1},
        {"30", 30},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(X::ParseInt(c.text), c.value);
    }
    EXPECT_EQ(X::IntegerText(-1), "-1");
    EXPECT_EQ(X::IntegerText(INT32_MIN), "-2147483648");
    EXPECT_EQ(X::IntegerText(INT32_MAX), "2147483647");

    const char* bad[] = {"",    "-",    "+1",  " 1",         "1 ",          "1.0", "1e3",
                         "abc", "0x10", "--1", "2147483648", "-2147483649", "1^2"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            X::ParseInt(text);
            ADD_FAILURE() << "accepted";
        } catch (const XCryError& e) {
            EXPECT_NE(std::string(e.what()).find('"' + std::string(text) + '"'), std::string::npos)
                << e.what();
        }
    }
}

TEST(XCryNumbers, LongBadTextIsCutShortInMessages) {
    std::string text(100000, '7');
    text += 'x';
    try {
        X::ParseFloat(text);
        ADD_FAILURE() << "accepted";
    } catch (const XCryError& e) {
        EXPECT_LT(std::string(e.what()).size(), 200u);
        EXPECT_NE(std::string(e.what()).find("100001 characters"), std::string::npos);
    }
}

TEST(XCryNumbers, GeneralNumberRoundTripsRandomFloats) {
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        float value = std::bit_cast<float>(bits(rng));  // every magnitude and denormals
        if (!std::isfinite(value)) continue;
        std::string text = X::GeneralNumber(value);
        float back = X::ParseFloat(text);
        // Seven digits: within half a unit of the seventh digit, plus the float's own rounding.
        double allowed = 5e-7 * std::fabs(value) + Ulp(value);
        ASSERT_LE(std::fabs(static_cast<double>(back) - value), allowed) << text;
        ASSERT_EQ(X::GeneralNumber(back), text) << value;
    }
}

TEST(XCryNumbers, CompactNumberRoundTripsRandomFloats) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wide(-5000.0f, 5000.0f);
    std::uniform_real_distribution<float> narrow(-0.01f, 0.01f);
    for (int i = 0; i < 200000; ++i) {
        float value = i % 2 ? wide(rng) : narrow(rng);
        std::string text = X::CompactNumber(value);
        float back = text.empty() ? 0.0f : X::ParseFloat(text);
        ASSERT_LE(std::fabs(static_cast<double>(back) - value), 0.0005 + Ulp(value))
            << value << " -> " << text;
        ASSERT_EQ(X::CompactNumber(back), text) << value;
    }
}

TEST(XCryFlags, WriteAndRead) {
    EXPECT_EQ(X::Serialize(true), "1");
    EXPECT_EQ(X::Serialize(false), "0");
    EXPECT_TRUE(X::DeserializeBool("1"));
    for (const char* text : {"True", "true", "", "0", " 1", "1 ", "01", "2", "-1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(X::DeserializeBool(text));
    }
}

TEST(XCryVectors, WriteTable) {
    struct Case {
        Vector3 value;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0, 0}, "@0"},
        {{0.000001f, 0, 0}, "@0"},  // within the tolerance of zero
        {{1, 1, 1}, "@1"},
        {{1, 1, 1.000003f}, "@1"},   // within the tolerance of one
        {{1, 1, 0.9999f}, "1:1:1"},  // outside it, though the text rounds to ones
        {{0, 0, 0.0001f}, "0:0:0"},  // outside the tolerance of zero; all components empty
        {{-1, -1, -1}, "-1:-1:-1"},
        {{0.5f, 0, 2}, ".5:0:2"},
        {{12.34567f, -0.5f, 100}, "12.346:-.5:100"},
        {{0, 0, 3}, "0:0:3"},  // leading empties
        {{1, 0, 0}, "1:0:0"},  // trailing empties
        {{0, 2, 0}, "0:2:0"},  // both ends empty
        {{1, 0, 3}, "1:0:3"},  // middle empty
        {{0, 90, 0}, "0:90:0"},
        {{2, 1, 1}, "2:1:1"},
        {{-0.0004f, 0.0625f, -0.0004f}, "0:.063:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(X::Serialize(c.value), c.text);
    }
}

TEST(XCryVectors, ReadTable) {
    struct Case {
        const char* text;
        Vector3 value;
    };
    const Case cases[] = {
        {"@1", {1, 1, 1}},
        {"@0", {0, 0, 0}},
        {".5:0:2", {0.5f, 0, 2}},
        {"1:2:3:4", {1, 2, 3}},  // pieces past the third are ignored
        {"1:2:3:", {1, 2, 3}},
        {"-1:-1:-1", {-1, -1, -1}},
        {"12.346:-.5:100", {12.346f, -0.5f, 100}},
        {"1E-05:-0:+2", {0.00001f, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(X::DeserializeVector3(c.text), c.value);
    }
    for (const char* text :
         {"1:2", "", "1", "1::3", "::", "a:b:c", "1:2:x", "@2", "@1 ", " @0", "1;2;3", "1,0:2:3"}) {
        SCOPED_TRACE(text);
        try {
            X::DeserializeVector3(text);
            ADD_FAILURE() << "accepted";
        } catch (const XCryError& e) {
            EXPECT_NE(std::string(e.what()).find('"' + std::string(text) + '"'), std::string::npos)
                << e.what();
        }
    }
}

TEST(XCryVectors, RoundTripRandomVectors) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-500.0f, 500.0f);
    std::uniform_int_distribution<int> pick(0, 3);
    auto component = [&] {
        switch (pick(rng)) {  // plenty of zeros and ones to hit the fix-ups and shorthands
            case 0:
                return 0.0f;
            case 1:
                return 1.0f;
            case 2:
                return coord(rng) * 1e-4f;
            default:
                return coord(rng);
        }
    };
    for (int i = 0; i < 50000; ++i) {
        Vector3 v(component(), component(), component());
        std::string text = X::Serialize(v);
        Vector3 back = X::DeserializeVector3(text);
        SCOPED_TRACE(text);
        ASSERT_LE(std::fabs(back.x - v.x), 0.0005f + Ulp(v.x));
        ASSERT_LE(std::fabs(back.y - v.y), 0.0005f + Ulp(v.y));
        ASSERT_LE(std::fabs(back.z - v.z), 0.0005f + Ulp(v.z));
        // A second write may turn "0:0:0" into "@0", but it reads back to the same vector.
        ASSERT_EQ(X::DeserializeVector3(X::Serialize(back)), back);
    }
}

TEST(XCryColours, WriteAndRead) {
    EXPECT_EQ(X::Serialize(Color(1, 0, 0, 1)), "1:0:0:1");
    EXPECT_EQ(X::Serialize(Color(0.2f, 0.5f, 1.0f / 3.0f, 0.00001f)), "0.2:0.5:0.3333333:1E-05");
    EXPECT_EQ(X::DeserializeColor("1:0:0:1"), Color(1, 0, 0, 1));
    EXPECT_EQ(X::DeserializeColor(".5:-.5:1E-05:2:9"), Color(0.5f, -0.5f, 0.00001f, 2));

    Color odd(0.1f, 0.7f, 0.123456789f, 1.0f);
    Color back = X::DeserializeColor(X::Serialize(odd));
    EXPECT_NEAR(back.r, odd.r, 1e-7f);
    EXPECT_NEAR(back.g, odd.g, 1e-7f);
    EXPECT_NEAR(back.b, odd.b, 1e-7f);
    EXPECT_EQ(back.a, odd.a);

    for (const char* text : {"1:0:0", "", "1:x:0:1", "1:0::1", "@1"}) {
        SCOPED_TRACE(text);
        try {
            X::DeserializeColor(text);
            ADD_FAILURE() << "accepted";
        } catch (const XCryError& e) {
            EXPECT_NE(std::string(e.what()).find('"' + std::string(text) + '"'), std::string::npos)
                << e.what();
        }
    }
}

TEST(XCryBlocks, GetTable) {
    const std::string finish =
        ":M@G#O:$gos820f61g^Finish^#U^0^1^0go$$tra512b34c^0:0:40^@0^2:1:1tr$$bc1^1^-1^@0^@1bc$"
        "$lclc$";
    struct Case {
        std::string s;
        const char* tag;
        const char* content;
    };
    const Case cases[] = {
        {"$goA^Bgo$$trCtr$", "go", "A^B"},
        {"$goA^Bgo$$trCtr$", "tr", "C"},
        {"$lclc$", "lc", ""},           // empty content
        {"$goXgo$$goYgo$", "go", "X"},  // the first block of a tag wins
        {"$gogogo$", "go", "go"},       // content ends at the first closing marker
        {"x$trtr$tr$", "tr", ""},       // the closing marker is searched after the opening
        {finish, "go", "s820f61g^Finish^#U^0^1^0"},
        {finish, "tr", "a512b34c^0:0:40^@0^2:1:1"},
        {finish, "bc", "1^1^-1^@0^@1"},
        {finish + "\r", "lc", ""},  // a carriage return after the last block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s + " / " + c.tag);
        EXPECT_EQ(X::Get(c.s, c.tag), c.content);
        EXPECT_EQ(X::GetView(c.s, c.tag), c.content);
    }
    std::string_view view = X::GetView(finish, "tr");
    EXPECT_GE(view.data(), finish.data());  // a view into the text, not a copy
    EXPECT_LE(view.data() + view.size(), finish.data() + finish.size());
}

TEST(XCryBlocks, MissingMarkersAreErrors) {
    struct Case {
        const char* s;
        const char* tag;
        const char* named;  // the marker the message names
    };
    const Case cases[] = {
        {"$goAgo$", "bc", "\"$bc\""}, {"$goA", "go", "\"go$\""}, {"", "go", "\"$go\""},
        {"go$$go", "go", "\"go$\""},  // a closing marker before the opening one does not count
        {"$lc$", "lc", "\"lc$\""},    // the "lc" of the opener is not a closer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " / " + c.tag);
        try {
            X::Get(c.s, c.tag);
            ADD_FAILURE() << "accepted";
        } catch (const XCryError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

TEST(XCrySplit, KeepsEmptyPieces) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(X::Split("a^b^c", '^'), (V{"a", "b", "c"}));
    EXPECT_EQ(X::Split("a^^", '^'), (V{"a", "", ""}));
    EXPECT_EQ(X::Split("", '^'), (V{""}));
    EXPECT_EQ(X::Split("3", ':'), (V{"3"}));
}

}  // namespace
}  // namespace sd
