#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sd {

// A failed ad decryption; the message says what failed and never carries key material.
class CryptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The decryption proper of the ad strings: Base64 message of salt, IV and cipher bytes; key from
// PBKDF2-HMAC-SHA1 over the pass phrase and the message's salt; Rijndael-256 CBC with PKCS #7.
class Secure {
public:
    static constexpr std::size_t SaltSize = 32;  // bytes, at the start of the message
    static constexpr std::size_t IvSize = 32;    // bytes, one cipher block, after the salt
    static constexpr int KeyIterations = 1000;   // PBKDF2 rounds
    static constexpr std::size_t HeaderSize = SaltSize + IvSize;

    // The plain text (invalid UTF-8 replaced by U+FFFD); throws CryptError on text that is not
    // Base64, a message without cipher bytes, cipher bytes that are not whole blocks, or bad
    // padding.
    static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);

    // A Base64 message that Decrypt reads back, with a fresh random salt and IV.
    static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
    // The same with a given salt and IV, for reproducible messages.
    static std::string Encrypt(std::string_view plainText, std::string_view passPhrase,
                               std::span<const std::uint8_t, SaltSize> salt,
                               std::span<const std::uint8_t, IvSize> iv);
};

}  // namespace sd
