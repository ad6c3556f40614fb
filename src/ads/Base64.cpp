#include "ads/Base64.h"

#include <algorithm>
#include <climits>

#include <openssl/evp.h>

namespace sd {
namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // OpenSSL's block decoder skips surrounding whitespace and keeps padding as zero bytes, so
    // the text is checked here and the padding bytes dropped after.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!IsAlphabet(text[i])) return {};
    }
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    if (text.empty()) return bytes;
    const int decoded =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    if (decoded < 0 || static_cast<std::size_t>(decoded) != bytes.size()) return {};
    bytes.resize(bytes.size() - padding);
    return bytes;
}

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');  // the encoder adds a NUL
    std::size_t written = 0;
    // EVP_EncodeBlock takes an int length; large inputs go in whole 3-byte groups.
    constexpr std::size_t chunk = 3 * (1 << 20);
    for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
        const std::size_t size = std::min(chunk, bytes.size() - offset);
        written += static_cast<std::size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written),
                            bytes.data() + offset, static_cast<int>(size)));
    }
    text.resize(written);
    return text;
}

}  // namespace sd
