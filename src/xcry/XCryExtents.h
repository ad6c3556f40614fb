#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sd {

// Bad level text: the message names the text and what was expected. Callers higher up
// (records, the level builder) add the entity block position and the field.
class XCryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text encodings shared by every XCry record: numbers, flags, 3-vectors, colours and
// tagged blocks. Pure text handling; numbers never depend on the locale.
class XCryExtents {
public:
    // Two vectors are equal when their squared distance is below this (a distance of 0.00001).
    static constexpr float kVectorSqrTolerance = 9.9999994e-11f;

    // Vector text: compact numbers joined by ":", or "@1" / "@0" for (1, 1, 1) / (0, 0, 0).
    static std::string Serialize(Vector3 v);
    // Flag text: "1" or "0".
    static std::string Serialize(bool b);
    // Colour text: r, g, b and a as general numbers joined by ":".
    static std::string Serialize(Color c);
    // Keeps ints, floats and pointers from silently picking the bool overload.
    template <class T>
    static std::string Serialize(T) = delete;

    // "@1", "@0" or at least three numbers split by ":" (pieces past the third are ignored).
    static Vector3 DeserializeVector3(std::string_view text);
    // Only "1" is true; never fails.
    static bool DeserializeBool(std::string_view text);
    // At least four numbers split by ":" (pieces past the fourth are ignored).
    static Color DeserializeColor(std::string_view text);

    // Content of the first block "$" + tag ... tag + "$" in s; a missing marker is an error.
    static std::string Get(std::string_view s, std::string_view tag);
    // Same as Get, as a view into s (no copy; valid while s is).
    static std::string_view GetView(std::string_view s, std::string_view tag);

    // One vector component: rounded to three decimals, halves away from zero, trailing zeros
    // and a bare point dropped, no "0" before the point; empty text for anything that rounds
    // to zero.
    static std::string CompactNumber(float value);
    // A plain float field: at most seven significant digits, exponent form ("1E-05",
    // "1.234568E+07") below 1E-04 and from 1E+07 on.
    static std::string GeneralNumber(float value);
    static std::string IntegerText(int32_t value);

    // Optional sign, digits with an optional "." part (".5", "-.5", "5."), optional exponent.
    // Underflow reads as a signed zero; overflow, "inf", "nan" and anything else is an error.
    static float ParseFloat(std::string_view text);
    // Optional "-" and decimal digits that fit a 32-bit signed integer.
    static int32_t ParseInt(std::string_view text);

    // Every piece between separators, empty ones included ("a::b" gives "a", "", "b").
    static std::vector<std::string_view> Split(std::string_view text, char separator);
    static bool ApproximatelyEqual(Vector3 a, Vector3 b);

    // The text as it appears in an error message: quoted, cut short when long.
    static std::string Quote(std::string_view text);
};

}  // namespace sd
