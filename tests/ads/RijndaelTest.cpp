/*
 * Checks Rijndael256, with its 32-byte keys and blocks, in two ways: single blocks against a table
 * of known answers, and CBC runs of random data against libmcrypt. The CBC calls write the last
 * cipher block back into the IV buffer they are given, so a message can be continued over several
 * calls, and a caller who needs the original IV again must work on a copy.
 */
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/CryptTestSupport.h"
#include "ads/Rijndael256.h"

namespace sd::test {
namespace {

// One decoded table row. The block calls take bare pointers, so plain and cipher must hold 32
// bytes each.
struct KnownAnswer {
    Bytes key, plain, cipher;
};

// Skips blank lines, "#" comments and the heading that begins with "key". A file that cannot be
// opened gives an empty list, which the caller's row count catches.
std::vector<KnownAnswer> ReadKnownAnswers() {
    std::ifstream in(std::string(SD_TESTDATA_DIR) + "/rijndael256-kat.tsv");
    std::vector<KnownAnswer> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("key", 0) == 0) continue;
        std::istringstream fields(line);
        std::string key, plain, cipher;
        fields >> key >> plain >> cipher;
        rows.push_back({FromHex(key), FromHex(plain), FromHex(cipher)});
    }
    return rows;
}

TEST(Rijndael256, KnownAnswerVectors) {
    const std::vector<KnownAnswer> rows = ReadKnownAnswers();
    ASSERT_EQ(rows.size(), 9u) << "tests/data/rijndael256-kat.tsv is missing or changed";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("vector row " + std::to_string(i + 1));
        const KnownAnswer& row = rows[i];
        ASSERT_EQ(row.key.size(), 32u);
        const Rijndael256 cipher(std::span<const std::uint8_t, 32>(row.key.data(), 32));
        Bytes out(32);
        cipher.EncryptBlock(row.plain.data(), out.data());
        EXPECT_EQ(out, row.cipher);
        cipher.DecryptBlock(row.cipher.data(), out.data());
        EXPECT_EQ(out, row.plain);
    }
}

// Random keys, IVs and lengths against libmcrypt, both directions, also in place and chained
// over two calls (the IV carries the last cipher block on).
TEST(Rijndael256, CbcMatchesMcryptOnRandomInputs) {
    std::mt19937 generator(20261223);
    // 0 covers the empty message, which must pass through both directions without a block being
    // touched.
    std::uniform_int_distribution<int> blockCount(0, 70);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Bytes key = RandomBytes(32, generator());
        const Bytes iv = RandomBytes(32, generator());
        const std::size_t blocks = static_cast<std::size_t>(blockCount(generator));
        const Bytes plain = RandomBytes(blocks * 32, generator());

        Bytes expected = plain;
        McryptCbc(key, iv).Encrypt(expected);

        const Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
        Bytes chain = iv;
        Bytes encrypted(plain.size());
        // Dividing before multiplying keeps the cut on a block boundary: 5 blocks give 64 bytes
        // now and 96 in the second call. With 1 block the first call gets no bytes and must leave
        // the chain as it is.
        const std::size_t half = blocks / 2 * 32;
        cipher.CbcEncrypt(std::span(plain).first(half), encrypted,
                          std::span<std::uint8_t, 32>(chain.data(), 32));
        cipher.CbcEncrypt(std::span(plain).subspan(half), std::span(encrypted).subspan(half),
                          std::span<std::uint8_t, 32>(chain.data(), 32));
        ASSERT_EQ(encrypted, expected);

        Bytes inPlace = expected;
        chain = iv;
        // Source and target are the same buffer, so each cipher block has to be kept until the
        // block after it has been XORed with it.
        cipher.CbcDecrypt(inPlace, inPlace, std::span<std::uint8_t, 32>(chain.data(), 32));
        ASSERT_EQ(inPlace, plain);
        // Without blocks there is no last cipher block to compare, and end() - 32 would point
        // before the data.
        if (blocks > 0) {
            EXPECT_TRUE(std::equal(chain.begin(), chain.end(), expected.end() - 32));
        }

        Bytes back = encrypted;
        McryptCbc(key, iv).Decrypt(back);
        ASSERT_EQ(back, plain);
    }
}

TEST(Rijndael256, CbcRejectsPartialBlocks) {
    const Bytes key(32, 7);
    Bytes iv(32, 0);
    // One whole block and one byte more.
    Bytes data(33, 0);
    const Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
    EXPECT_THROW(cipher.CbcDecrypt(data, data, std::span<std::uint8_t, 32>(iv.data(), 32)),
                 std::invalid_argument);
}

}  // namespace
}  // namespace sd::test
