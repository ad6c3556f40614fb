/*
 * Converts vectors, colours, flags and numbers to and from the short text used in level lines, and
 * cuts tagged blocks out of such lines. Vectors are written through CompactNumber with at most
 * three decimals, colours through GeneralNumber with seven significant digits. Both are read back
 * through ParseNumberList, which hands each piece to ParseFloat. Numbers that cannot be read or
 * written raise XCryError, with bad input shortened by Quote. Nothing is kept between calls, but
 * GetView and Split return views into the caller's text, which must outlive them.
 */
#include "xcry/XCryExtents.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace sd {
namespace {

constexpr size_t kQuoteLimit = 64;  // characters of bad text shown in a message

// A plain range test, so the locale plays no part and a negative char is simply not a digit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void RequireFinite(float value) {
    // Non-finite values would write text that no reader accepts: fail while authoring instead
    // of shipping a level line that cannot be built.
    if (!std::isfinite(value)) {
        throw XCryError("cannot write the non-finite number " + std::string(std::isnan(value)
                                                                                ? "NaN"
                                                                            : value > 0 ? "+inf"
                                                                                        : "-inf"));
    }
}

// Decimal exponent of the first non-zero digit of a number text already checked by
// ParseFloat's grammar; tells an underflow from an overflow. Saturates on silly exponents.
long long MagnitudeOf(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // Leading zeros do not count: "0012" has two digits here and so magnitude 1.
    long long intDigits = 0;
    bool seenNonZero = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (seenNonZero || text[i] != '0') {
            seenNonZero = true;
            ++intDigits;
        }
    }
    // This gives 2 for "123" and -1 when the integer part is zero or absent; the fraction may
    // still lower the latter.
    long long magnitude = intDigits - 1;
    if (i < text.size() && text[i] == '.') {
        ++i;
        long long leadingZeros = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            if (!seenNonZero) {
                if (text[i] == '0') {
                    ++leadingZeros;
                } else {
                    seenNonZero = true;
                    // "0.005" has two zeros after the point, so its magnitude is -3.
                    magnitude = -leadingZeros - 1;
                }
            }
        }
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            // Growth stops once the value reaches a million, so it stays below ten million and
            // cannot overflow however many digits follow.
            if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    // "12e-50" gives 1 - 50 = -49.
    return magnitude + exponent;
}

// Reads the first N pieces split at ':' as numbers; extra pieces are ignored.
template <size_t N>
std::array<float, N> ParseNumberList(std::string_view text, const char* what) {
    std::array<float, N> values{};
    size_t start = 0;
    for (size_t k = 0; k < N; ++k) {
        // Past the end means that the previous piece had no colon after it: "1:2" read as three
        // numbers stops here with 2 pieces. When start equals the size, the text ended in a colon,
        // and the empty last piece fails in ParseFloat instead.
        if (start > text.size()) {
            throw XCryError(std::string(what) + " text " + XCryExtents::Quote(text) + " has " +
                            std::to_string(k) + " pieces, expected " + std::to_string(N) +
                            " numbers separated by \":\"");
        }
        size_t end = text.find(':', start);
        if (end == std::string_view::npos) end = text.size();
        try {
            values[k] = XCryExtents::ParseFloat(text.substr(start, end - start));
        } catch (const XCryError& e) {
            throw XCryError(std::string(what) + " text " + XCryExtents::Quote(text) + ", piece " +
                            std::to_string(k) + ": " + e.what());
        }
        start = end + 1;
    }
    return values;
}

}  // namespace

// CompactNumber returns empty text for a component that rounds to zero, so (0, 1.5, 0) starts as
// ":1.5:" and becomes "0:1.5:0" once the gaps are filled.
std::string XCryExtents::Serialize(Vector3 v) {
    std::string text = CompactNumber(v.x);
    text += ':';
    text += CompactNumber(v.y);
    text += ':';
    text += CompactNumber(v.z);
    // Fill the components that rounded to empty text, in the fixed order of the format.
    if (text.front() == ':') text.insert(0, 1, '0');
    if (text.back() == ':') text += '0';
    // Handles an empty middle component: "5::2" becomes "5:0:2". The search resumes after the
    // three characters just written.
    for (size_t at = text.find("::"); at != std::string::npos; at = text.find("::", at + 3)) {
        text.replace(at, 2, ":0:");
    }
    // The short forms replace the text built above for vectors within the tolerance of one or
    // zero, so a tiny difference is dropped.
    if (ApproximatelyEqual(v, Vector3::One())) return "@1";
    if (ApproximatelyEqual(v, Vector3::Zero())) return "@0";
    return text;
}

std::string XCryExtents::Serialize(bool b) { return b ? "1" : "0"; }

// Written in the order red, green, blue, alpha. Unlike vectors, 0.12345 keeps all its decimals
// here.
std::string XCryExtents::Serialize(Color c) {
    return GeneralNumber(c.r) + ':' + GeneralNumber(c.g) + ':' + GeneralNumber(c.b) + ':' +
           GeneralNumber(c.a);
}

Vector3 XCryExtents::DeserializeVector3(std::string_view text) {
    // The short forms must be caught first, because ParseFloat rejects the "@".
    if (text == "@1") return Vector3::One();
    if (text == "@0") return Vector3::Zero();
    auto v = ParseNumberList<3>(text, "vector");
    return {v[0], v[1], v[2]};
}

// Anything other than "1" reads as false, including "true" and empty text; nothing is thrown.
bool XCryExtents::DeserializeBool(std::string_view text) { return text == "1"; }

Color XCryExtents::DeserializeColor(std::string_view text) {
    auto c = ParseNumberList<4>(text, "colour");
    return {c[0], c[1], c[2], c[3]};
}

// Returns a copy, for callers that keep the block longer than the source text.
std::string XCryExtents::Get(std::string_view s, std::string_view tag) {
    return std::string(GetView(s, tag));
}

// A block runs from "$tag" to "tag$": with tag P, "a$P1:2P$b" gives "1:2". Both marks are found by
// plain text search and the first match counts, so a closing mark inside the content would end the
// block there.
std::string_view XCryExtents::GetView(std::string_view s, std::string_view tag) {
    std::string open = "$" + std::string(tag);
    std::string close = std::string(tag) + "$";
    size_t openAt = s.find(open);
    if (openAt == std::string_view::npos) {
        throw XCryError("missing block " + Quote(open) + " in " + Quote(s));
    }
    size_t start = openAt + open.size();
    // Starting after the opening mark keeps the two from sharing characters: "$P$" is an unclosed
    // block, while "$PP$" is an empty one.
    size_t closeAt = s.find(close, start);
    if (closeAt == std::string_view::npos) {
        throw XCryError("block " + Quote(open) + " has no closing " + Quote(close) + " in " +
                        Quote(s));
    }
    return s.substr(start, closeAt - start);
}

// Works on the value in whole thousandths and leaves out what a reader can do without: 12.34 gives
// "12.34", 2 gives "2", -0.5 gives "-.5" and zero gives empty text. Callers must fill in the empty
// text themselves, as Serialize does.
std::string XCryExtents::CompactNumber(float value) {
    RequireFinite(value);
    // A float times 1000 is exact in a double (24 + 10 significant bits), so this rounds the
    // float's own value: 0.0625 gives 63, never 62.
    double scaled = std::round(static_cast<double>(value) * 1000.0);
    if (scaled == 0.0) return {};  // also a negative value that rounds to zero
    bool negative = scaled < 0;
    // An integer-valued double prints exactly in fixed form, even past 64 bits.
    std::array<char, 64> buf;
    // The largest float times 1000 has 42 digits, so the buffer is large enough and the error code
    // needs no test.
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(scaled),
                             std::chars_format::fixed, 0);
    std::string_view digits(buf.data(), static_cast<size_t>(res.ptr - buf.data()));

    std::string intPart;
    std::string frac;
    // The last three digits are the decimals: 12340 splits into "12" and "340".
    if (digits.size() > 3) {
        intPart = digits.substr(0, digits.size() - 3);
        frac = digits.substr(digits.size() - 3);
    } else {
        // Short values are padded to three decimals, so 5 thousandths become "005" and not "5",
        // which would read as a half.
        frac = std::string(3 - digits.size(), '0') + std::string(digits);
    }
    while (!frac.empty() && frac.back() == '0') frac.pop_back();

    std::string text;
    if (negative) text += '-';
    text += intPart;
    if (!frac.empty()) {
        text += '.';
        text += frac;
    }
    return text;
}

std::string XCryExtents::GeneralNumber(float value) {
    RequireFinite(value);
    if (value == 0.0f) return "0";  // no "-0": the sign of zero carries nothing here
    // %g rules with seven digits: fixed from 1E-04 up to below 1E+07 (after rounding to seven
    // digits), exponent form otherwise, trailing zeros dropped, exponent of two or more digits.
    std::array<char, 32> buf;
    // For example, 12345678 has eight digits and comes out as 1.234568e+07.
    auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 7);
    std::string text(buf.data(), res.ptr);
    // to_chars writes a small e, while the format uses a capital one; ParseFloat accepts both.
    if (size_t e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}

// The longest value, -2147483648, takes 11 characters, so the buffer is large enough.
std::string XCryExtents::IntegerText(int32_t value) {
    std::array<char, 16> buf;
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

float XCryExtents::ParseFloat(std::string_view text) {
    // Check the shape first: std::from_chars also takes "inf" and "nan", and no "+".
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // Digits on both sides of the point are counted together, so "5." and the ".5" that
    // CompactNumber writes both pass, while "." and "-" fail.
    size_t mantissaDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) ++mantissaDigits;
    }
    bool valid = mantissaDigits > 0;
    if (valid && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++exponentDigits;
        valid = exponentDigits > 0;
    }
    // The number must fill the whole text: a space, a comma or a second point is refused.
    if (!valid || i != text.size()) {
        throw XCryError("expected a number, got " + Quote(text));
    }

    // The plus sign passed the check above, but from_chars would reject it.
    std::string_view digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
    float value = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                               std::chars_format::general);
    // from_chars reports too small and too large alike and leaves value unset, so the magnitude
    // decides: "1e-50" has -50 and becomes zero with its sign kept, while "1e39" has 39 and
    // throws.
    if (res.ec == std::errc::result_out_of_range) {
        if (MagnitudeOf(text) < 0) return text[0] == '-' ? -0.0f : 0.0f;
        throw XCryError("number " + Quote(text) + " is too large for a float");
    }
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) {
        throw XCryError("expected a number, got " + Quote(text));
    }
    return value;
}

// Stricter than ParseFloat about the sign: "-5" is read, but "+5" is refused, as are spaces and
// empty text.
int32_t XCryExtents::ParseInt(std::string_view text) {
    int32_t value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        throw XCryError("integer " + Quote(text) + " does not fit 32 bits");
    }
    // from_chars stops quietly at the first character it cannot use, so the end pointer is what
    // catches "12a".
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        throw XCryError("expected an integer, got " + Quote(text));
    }
    return value;
}

// Gives one piece more than there are separators and keeps empty ones: "a::b" split at the colon
// gives "a", "" and "b", and empty text gives one empty piece.
std::vector<std::string_view> XCryExtents::Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool XCryExtents::ApproximatelyEqual(Vector3 a, Vector3 b) {
    // Both sides are squared, which saves a square root. A NaN component makes the comparison
    // false.
    return (a - b).SqrMagnitude() < kVectorSqrTolerance;
}

// Keeps messages readable when the bad text is a whole level line: beyond the limit only the start
// is shown, followed by the full length.
std::string XCryExtents::Quote(std::string_view text) {
    if (text.size() <= kQuoteLimit) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kQuoteLimit)) + "...\" (" +
           std::to_string(text.size()) + " characters)";
}

}  // namespace sd
