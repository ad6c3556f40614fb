/*
 * Builds encrypted messages without the code under test, using libmcrypt for the cipher and
 * OpenSSL for key derivation and Base64. McryptMessage draws salt and IV from a seed, derives the
 * key, encrypts and packs salt, IV and cipher text in that order. EncryptSeeded gives Secure a
 * salt and IV drawn the same way, so equal seeds allow the two outputs to be compared directly.
 */
#include "ads/CryptTestSupport.h"

#include <random>
#include <stdexcept>

#include <openssl/evp.h>

#include "ads/Secure.h"

namespace sd::test {

// This Rijndael variant has a 256-bit block, unlike AES with its 128 bits, so the IV and the
// padding go by 32 bytes.
McryptCbc::McryptCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    char algorithm[] = "rijndael-256";
    char mode[] = "cbc";
    module_ = mcrypt_module_open(algorithm, nullptr, mode, nullptr);
    if (module_ == MCRYPT_FAILED) throw std::runtime_error("libmcrypt has no rijndael-256 cbc");
    Bytes keyCopy(key.begin(), key.end());
    Bytes ivCopy(iv.begin(), iv.end());
    if (mcrypt_generic_init(module_, keyCopy.data(), static_cast<int>(keyCopy.size()),
                            ivCopy.data()) < 0) {
        // The destructor does not run when a constructor throws, so the module has to be closed
        // here.
        mcrypt_module_close(module_);
        throw std::runtime_error("libmcrypt refused the key or IV");
    }
}

McryptCbc::~McryptCbc() {
    mcrypt_generic_deinit(module_);
    mcrypt_module_close(module_);
}

// Works in place and adds no padding, so the size must be a multiple of 32.
void McryptCbc::Encrypt(Bytes& data) {
    if (!data.empty()) mcrypt_generic(module_, data.data(), static_cast<int>(data.size()));
}

void McryptCbc::Decrypt(Bytes& data) {
    if (!data.empty()) mdecrypt_generic(module_, data.data(), static_cast<int>(data.size()));
}

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    // An odd last digit is ignored: "0aff1" gives 0a and ff.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    // Drawn as int because the standard does not allow byte-sized types for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(generator));
    return bytes;
}

Bytes Concat(std::initializer_list<std::span<const std::uint8_t>> parts) {
    Bytes bytes;
    for (auto part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

Bytes DeriveKey(std::string_view passPhrase, std::span<const std::uint8_t> salt) {
    Bytes key(32);
    PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt.data(),
                           static_cast<int>(salt.size()), 1000, static_cast<int>(key.size()),
                           key.data());
    return key;
}

std::string Base64Of(std::span<const std::uint8_t> bytes) {
    // Four characters for every started group of three bytes, plus one for the terminating zero
    // that EVP_EncodeBlock writes. 32 bytes need 11 * 4 + 1 = 45, cut to 44 below.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(size));
    return text;
}

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string McryptMessage(std::span<const std::uint8_t> paddedPlain, std::string_view passPhrase,
                          std::uint32_t seed) {
    const Bytes salt = RandomBytes(32, seed);
    const Bytes iv = RandomBytes(32, seed + 1);
    // The text is taken as already padded, which lets a caller pass wrong padding on purpose.
    Bytes cipher(paddedPlain.begin(), paddedPlain.end());
    McryptCbc(DeriveKey(passPhrase, salt), iv).Encrypt(cipher);
    return Base64Of(Concat({salt, iv, cipher}));
}

Bytes Pkcs7Pad(std::string_view plain) {
    Bytes bytes = ToBytes(plain);
    // Ranges from 1 to 32: 5 characters get 27 bytes of value 27, and 32 characters get a whole
    // extra block, so the last byte always tells the padding's length.
    const std::size_t padding = 32 - plain.size() % 32;
    bytes.insert(bytes.end(), padding, static_cast<std::uint8_t>(padding));
    return bytes;
}

std::string EncryptSeeded(std::string_view plain, std::string_view passPhrase, std::uint32_t seed) {
    const Bytes salt = RandomBytes(32, seed);
    const Bytes iv = RandomBytes(32, seed + 1);
    return Secure::Encrypt(plain, passPhrase, std::span<const std::uint8_t, 32>(salt.data(), 32),
                           std::span<const std::uint8_t, 32>(iv.data(), 32));
}

}  // namespace sd::test
