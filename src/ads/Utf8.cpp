#include "ads/Utf8.h"

#include <cstdint>

namespace sd {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence or maximal ill-formed prefix starting at i, and whether it
// is well-formed; follows the well-formed byte table of the Unicode standard.
struct Sequence {
    std::size_t length;
    bool valid;
};

Sequence Scan(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) return {1, true};
    int trailing = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    std::size_t j = i + 1;
    for (int k = 0; k < trailing; ++k, ++j) {
        if (j >= bytes.size()) return {j - i, false};
        const auto next = static_cast<std::uint8_t>(bytes[j]);
        if (next < (k == 0 ? low : 0x80) || next > (k == 0 ? high : 0xBF)) return {j - i, false};
    }
    return {j - i, true};
}

}  // namespace

std::string Utf8::Sanitize(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence sequence = Scan(bytes, i);
        if (sequence.valid) {
            text.append(bytes.substr(i, sequence.length));
        } else {
            text.append(kReplacement);
        }
        i += sequence.length;
    }
    return text;
}

bool Utf8::IsValid(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Sequence sequence = Scan(bytes, i);
        if (!sequence.valid) return false;
        i += sequence.length;
    }
    return true;
}

}  // namespace sd
