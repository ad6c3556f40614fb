#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

// Base64 with the RFC 4648 alphabet and "=" padding, strict about what it reads.
class Base64 {
public:
    // Empty when text is not Base64: a length that is not a multiple of 4, a character outside
    // the alphabet (whitespace included), or "=" anywhere but the last one or two places.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
    static std::string Encode(std::span<const std::uint8_t> bytes);
};

}  // namespace sd
