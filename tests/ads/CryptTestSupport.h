#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <mcrypt.h>

namespace sd::test {

using Bytes = std::vector<std::uint8_t>;

// A pass phrase of the feed's shape that no feed uses.
inline constexpr std::string_view kTestPassPhrase = "TEST#PHRASE@0123456789$*&ABCDEF";

// libmcrypt's rijndael-256 in CBC mode: an implementation of the cipher independent of ours.
class McryptCbc {
public:
    McryptCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv);
    ~McryptCbc();
    McryptCbc(const McryptCbc&) = delete;
    McryptCbc& operator=(const McryptCbc&) = delete;

    void Encrypt(Bytes& data);  // in place, whole blocks
    void Decrypt(Bytes& data);

private:
    MCRYPT module_;
};

Bytes FromHex(std::string_view hex);
Bytes RandomBytes(std::size_t size, std::uint32_t seed);
Bytes Concat(std::initializer_list<std::span<const std::uint8_t>> parts);
Bytes DeriveKey(std::string_view passPhrase, std::span<const std::uint8_t> salt);  // OpenSSL PBKDF2
std::string Base64Of(std::span<const std::uint8_t> bytes);  // OpenSSL's encoder
Bytes ToBytes(std::string_view text);

// A message (Base64 of salt, IV, cipher bytes) whose cipher bytes are the given plain blocks
// encrypted by libmcrypt, with no padding added: the caller chooses the padding, good or bad.
std::string McryptMessage(std::span<const std::uint8_t> paddedPlain, std::string_view passPhrase,
                          std::uint32_t seed);
Bytes Pkcs7Pad(std::string_view plain);
// Secure::Encrypt with salt and IV drawn from seed, so that a case fails or passes every run.
std::string EncryptSeeded(std::string_view plain, std::string_view passPhrase, std::uint32_t seed);

}  // namespace sd::test
