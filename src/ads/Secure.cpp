/*
 * Turns ad strings into text and text into ad strings. Both directions share one message layout
 * and one key derivation; the salt travels in the message, so the pass phrase is all a reader
 * needs to rebuild the key. Decrypt checks the sizes before it slices the message, then derives
 * the key, deciphers, strips the padding and repairs the UTF-8. Encrypt lays out the whole message
 * first and enciphers its tail in place.
 */
#include "ads/Secure.h"

#include <array>
#include <climits>
#include <string>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "ads/Base64.h"
#include "ads/Rijndael256.h"
#include "ads/Utf8.h"

namespace sd {
namespace {

constexpr std::size_t kBlock = Rijndael256::BlockSize;

// The derived key, wiped when it goes out of scope, also on a throw.
struct DerivedKey {
    std::array<std::uint8_t, Rijndael256::KeySize> bytes{};
    ~DerivedKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Fills the caller's object instead of returning the key, so the bytes land where the destructor
// wipes them.
void DeriveKey(std::string_view passPhrase, std::span<const std::uint8_t, Secure::SaltSize> salt,
               DerivedKey& key) {
    // OpenSSL takes the length as an int; without this check a longer pass phrase would be cut or
    // turn negative in the cast.
    if (passPhrase.size() > static_cast<std::size_t>(INT_MAX))
        throw CryptError("ad decryption failed: the pass phrase is too long");
    if (PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                               static_cast<int>(salt.size()), Secure::KeyIterations,
                               static_cast<int>(key.bytes.size()), key.bytes.data()) != 1) {
        throw CryptError("ad decryption failed: the key derivation failed");
    }
}

// Number of plain bytes before the PKCS #7 padding, or npos when the padding is invalid. Looks at
// every byte of the last block whatever the padding length, so timing tells nothing about it.
std::size_t UnpaddedSize(std::span<const std::uint8_t> data) {
    // Needs at least one whole block: back() and the subtraction for tail rely on Decrypt having
    // turned away empty and uneven input.
    const std::uint8_t padding = data.back();
    unsigned bad = static_cast<unsigned>(padding == 0) | static_cast<unsigned>(padding > kBlock);
    const std::size_t tail = data.size() - kBlock;
    for (std::size_t i = 0; i < kBlock; ++i) {
        // Marks the padding bytes at the end of the block: with padding 3 it is 1 for i = 29, 30
        // and 31, where kBlock - i is 3, 2 and 1.
        const unsigned inPadding = static_cast<unsigned>(kBlock - i <= padding);
        bad |= inPadding & static_cast<unsigned>(data[tail + i] != padding);
    }
    // A padding of 32 on a single block gives 0, an empty text, which is a valid result and not
    // npos.
    return bad ? std::string::npos : data.size() - padding;
}

}  // namespace

std::string Secure::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
    const std::optional<std::vector<std::uint8_t>> decoded = Base64::Decode(cipherText);
    if (!decoded) throw CryptError("ad decryption failed: the text is not valid Base64");
    const std::vector<std::uint8_t>& message = *decoded;
    if (message.size() < HeaderSize) {
        throw CryptError("ad decryption failed: the message has " + std::to_string(message.size()) +
                         " bytes, fewer than the " + std::to_string(HeaderSize) +
                         " of salt and IV");
    }
    const std::size_t cipherSize = message.size() - HeaderSize;
    if (cipherSize == 0)
        throw CryptError("ad decryption failed: the message has no cipher bytes after salt and IV");
    if (cipherSize % kBlock != 0) {
        throw CryptError("ad decryption failed: the cipher bytes (" + std::to_string(cipherSize) +
                         ") are not a whole number of 32-byte blocks");
    }

    const std::span<const std::uint8_t> bytes(message);
    const auto salt = bytes.first<SaltSize>();
    // CbcDecrypt advances the IV it is given, so it needs a writable copy; the message is only
    // viewed as const.
    std::array<std::uint8_t, IvSize> iv{};
    const auto ivBytes = bytes.subspan<SaltSize, IvSize>();
    std::copy(ivBytes.begin(), ivBytes.end(), iv.begin());

    DerivedKey key;
    DeriveKey(passPhrase, salt, key);
    const Rijndael256 cipher(key.bytes);
    std::vector<std::uint8_t> plain(cipherSize);
    cipher.CbcDecrypt(bytes.subspan(HeaderSize), plain, iv);

    const std::size_t plainSize = UnpaddedSize(plain);
    // The cipher step reports no errors, so a wrong pass phrase first shows here.
    if (plainSize == std::string::npos) {
        throw CryptError(
            "ad decryption failed: the padding is not valid PKCS #7 (wrong pass phrase or damaged "
            "data)");
    }
    return Utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(plain.data()), plainSize));
}

std::string Secure::Encrypt(std::string_view plainText, std::string_view passPhrase) {
    std::array<std::uint8_t, SaltSize> salt{};
    std::array<std::uint8_t, IvSize> iv{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 ||
        RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
        throw CryptError("ad encryption failed: the random generator gave no salt and IV");
    }
    return Encrypt(plainText, passPhrase, salt, iv);
}

std::string Secure::Encrypt(std::string_view plainText, std::string_view passPhrase,
                            std::span<const std::uint8_t, SaltSize> salt,
                            std::span<const std::uint8_t, IvSize> iv) {
    // 5 plain bytes get 27 of padding; 32 get a whole further block, so the last byte is a padding
    // length in every message.
    const std::size_t padding = kBlock - plainText.size() % kBlock;  // 1 to 32, never 0
    std::vector<std::uint8_t> message(HeaderSize + plainText.size() + padding);
    std::copy(salt.begin(), salt.end(), message.begin());
    std::copy(iv.begin(), iv.end(), message.begin() + SaltSize);
    std::copy(plainText.begin(), plainText.end(), message.begin() + HeaderSize);
    std::fill(message.end() - static_cast<std::ptrdiff_t>(padding), message.end(),
              static_cast<std::uint8_t>(padding));

    DerivedKey key;
    DeriveKey(passPhrase, salt, key);
    const Rijndael256 cipher(key.bytes);
    // The cipher moves the chain value on, while the message has to keep the starting IV for
    // Decrypt.
    std::array<std::uint8_t, IvSize> chain{};
    std::copy(iv.begin(), iv.end(), chain.begin());
    // Salt and IV stay outside the enciphered part, since Decrypt reads them before it has a key.
    const std::span<std::uint8_t> body = std::span(message).subspan(HeaderSize);
    cipher.CbcEncrypt(body, body, chain);
    return Base64::Encode(message);
}

}  // namespace sd
