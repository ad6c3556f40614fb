/*
 * Checks Secure's message format: Base64 of a 32-byte salt, a 32-byte IV and Rijndael-256 CBC
 * blocks with PKCS#7 padding, under a key derived from pass phrase and salt. Messages built with
 * OpenSSL and libmcrypt show that the format is right, not merely that Encrypt and Decrypt agree
 * with each other. Malformed messages must end in a CryptError that names the cause and does not
 * show the pass phrase.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "ads/CryptTestSupport.h"
#include "ads/Secure.h"

namespace sd::test {
namespace {

constexpr std::string_view kPass = kTestPassPhrase;

// The message format read from the outside: key from OpenSSL's PBKDF2, cipher from libmcrypt,
// padding by hand. Lengths 0 to 70 cross one, two and three blocks, a full padding block included.
TEST(Secure, DecryptsMessagesMadeByAnIndependentEncryptor) {
    // The stride grows with the length: 0 to 8 one by one, then 10, 12 and so on up to 56 and 64,
    // where the padding fills a block of its own. The length also serves as the seed for salt and
    // IV.
    for (std::uint32_t length = 0; length <= 70; length += 1 + length / 8) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string plain;
        for (std::uint32_t i = 0; i < length; ++i) plain.push_back(static_cast<char>('a' + i % 26));
        EXPECT_EQ(Secure::Decrypt(McryptMessage(Pkcs7Pad(plain), kPass, length), kPass), plain);
    }
}

TEST(Secure, EncryptRoundTripsWithFreshSaltAndIv) {
    const std::string texts[] = {
        "",
        "com.steadydrive.promo",
        std::string(32, 'x'),  // padding takes a whole block
        "https://feed.example/ads?v=2&k=K",
        "Stra\xC3\x9F"
        "e \xF0\x9F\x9A\x97",
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string first = Secure::Encrypt(text, kPass);
        const std::string second = Secure::Encrypt(text, kPass);
        EXPECT_NE(first, second) << "salt and IV must be fresh for each message";
        // Salt and IV, the text padded up to the next block, then Base64's four characters per
        // three bytes, rounded up. For 32 characters that is 64 + 32 + 32 = 128 bytes, so 130 / 3
        // * 4 = 172.
        EXPECT_EQ(first.size(), ((64 + text.size() / 32 * 32 + 32) + 2) / 3 * 4);
        EXPECT_EQ(Secure::Decrypt(first, kPass), text);
        EXPECT_EQ(Secure::Decrypt(second, kPass), text);
    }
}

TEST(Secure, InvalidUtf8PlainBytesBecomeReplacementCharacters) {
    // The literals are split because a hex escape takes in as many hex digits as follow, and "a"
    // and "b" are hex digits. The cut-off \xC3 at the end counts as one replacement.
    EXPECT_EQ(Secure::Decrypt(Secure::Encrypt("\xFF"
                                              "ab\xC3",
                                              kPass),
                              kPass),
              "\xEF\xBF\xBD"
              "ab\xEF\xBF\xBD");
}

// Random bytes will do for the header, as the length checks fail before any key matters.
std::string WithHeader(std::size_t cipherBytes) {
    return Base64Of(RandomBytes(64 + cipherBytes, 5));
}

// A message of the right pass phrase made with AES (16-byte blocks): 19 plain bytes pad to two
// AES blocks, so the cipher bytes are one whole Rijndael-256 block.
std::string AesMessage(std::string_view plain) {
    const Bytes salt = RandomBytes(32, 11);
    const Bytes iv = RandomBytes(32, 12);
    // Derived just as for a real message, so the block cipher is all that differs.
    const Bytes key = DeriveKey(kPass, salt);
    // Padding adds at most one AES block: 19 bytes get room for 35 and use 32.
    Bytes cipher(plain.size() + 16);
    int size = 0;
    int last = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // AES reads only the first 16 bytes of this IV; the message still carries all 32, as the
    // format demands.
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(context, cipher.data(), &size,
                      reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    // Writes the padded rest behind what Update produced: 16 bytes there and 16 here.
    EVP_EncryptFinal_ex(context, cipher.data() + size, &last);
    EVP_CIPHER_CTX_free(context);
    cipher.resize(static_cast<std::size_t>(size + last));
    return Base64Of(Concat({salt, iv, cipher}));
}

// Filler bytes with a chosen ending, to forge padding; the tail may be at most 32 bytes long.
Bytes BlockEndingIn(std::initializer_list<std::uint8_t> tail) {
    Bytes block(32, 'p');
    std::copy(tail.begin(), tail.end(), block.end() - static_cast<std::ptrdiff_t>(tail.size()));
    return block;
}

struct FailureCase {
    const char* what;
    std::string cipherText;
    const char* messagePart;  // what the message must say
};

TEST(Secure, DecryptFailsOnEveryMalformedMessage) {
    const std::string good = EncryptSeeded("com.steadydrive.promo", kPass, 31);
    std::string tampered = good;
    // Always a real change, since an "A" becomes "B" and anything else "A". It falls in the last
    // cipher block, so that whole plain block turns to noise and its padding with it. Seed 31
    // keeps the outcome the same in each run.
    tampered[tampered.size() - 10] = tampered[tampered.size() - 10] == 'A' ? 'B' : 'A';
    // Rows go from the outside in: Base64, room for salt and IV, whole cipher blocks, padding. In
    // {3, 2, 3} the last byte claims three padding bytes, and the middle one contradicts it.
    const FailureCase cases[] = {
        {"empty text", "", "fewer than the 64"},
        {"character outside the alphabet", good.substr(0, good.size() - 4) + "ab-_", "Base64"},
        {"whitespace inside", good.substr(0, 8) + " " + good.substr(9), "Base64"},
        {"length not a multiple of 4", good.substr(0, good.size() - 1), "Base64"},
        {"padding in the middle", "QQ==" + good, "Base64"},
        {"three padding characters", std::string("Q==="), "Base64"},
        {"message shorter than salt and IV", Base64Of(RandomBytes(40, 1)), "40 bytes, fewer"},
        {"exactly salt and IV, no cipher bytes", WithHeader(0), "no cipher bytes"},
        {"cipher bytes of 31", WithHeader(31), "(31) are not a whole number"},
        {"cipher bytes of 33", WithHeader(33), "(33) are not a whole number"},
        {"wrong pass phrase",
         EncryptSeeded("com.steadydrive.promo", "OTHER#PHRASE@0123456789$*&ABCD", 32), "padding"},
        {"damaged last block", tampered, "padding"},
        {"padding byte 0", McryptMessage(BlockEndingIn({0}), kPass, 21), "padding"},
        {"padding byte 33", McryptMessage(BlockEndingIn({33}), kPass, 22), "padding"},
        {"padding bytes that disagree", McryptMessage(BlockEndingIn({3, 2, 3}), kPass, 23),
         "padding"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const std::string plain = Secure::Decrypt(c.cipherText, kPass);
            // Reached only if Decrypt returned instead of throwing; the text shows what it made of
            // the message.
            ADD_FAILURE() << "decrypted to \"" << plain << "\"";
        } catch (const CryptError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
            EXPECT_EQ(message.find(kPass), std::string::npos) << "message shows the pass phrase";
        }
    }
    // The edge of the padding check: a full block of 32s and a single 1 are both valid.
    EXPECT_EQ(Secure::Decrypt(McryptMessage(Bytes(32, 32), kPass, 24), kPass), "");
    // A 1 strips only itself and leaves the other 31 bytes.
    EXPECT_EQ(Secure::Decrypt(McryptMessage(BlockEndingIn({1}), kPass, 25), kPass),
              std::string(31, 'p'));
}

TEST(Secure, AesMessageDoesNotYieldThePlainText) {
    const std::string plain = "com.steadydrive.aes";  // 19 bytes: two AES blocks
    const std::string message = AesMessage(plain);
    try {
        // The length passes as a whole block, so the wrong cipher really runs. Its noise nearly
        // always fails the padding check, but may pass by chance, so both a CryptError and some
        // other text are accepted.
        EXPECT_NE(Secure::Decrypt(message, kPass), plain);
    } catch (const CryptError&) {
        SUCCEED();
    }
}

}  // namespace
}  // namespace sd::test
