#pragma once
#include <string>
#include <string_view>

namespace sd {

// UTF-8 checks for bytes from outside (decrypted ad strings, feed text).
class Utf8 {
public:
    // The bytes as UTF-8 text: each maximal ill-formed subsequence (overlong forms, surrogates,
    // code points above U+10FFFF, stray or cut-off sequences) becomes U+FFFD.
    static std::string Sanitize(std::string_view bytes);
    static bool IsValid(std::string_view bytes);
};

}  // namespace sd
