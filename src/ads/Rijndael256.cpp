/*
 * Encrypts and decrypts 32-byte blocks with Rijndael, singly or chained in CBC mode; AES is the
 * same family with 16-byte blocks, so the two do not interoperate. Tables computed at compile time
 * merge byte substitution with column mixing, which leaves a middle round with four lookups and a
 * key XOR per column. The constructor expands the key into one schedule per direction. The
 * byte-level methods load blocks into words, run EncryptWords or DecryptWords and store the
 * result, while the CBC chaining value lives in the caller's iv.
 */
#include "ads/Rijndael256.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include <openssl/crypto.h>

namespace sd {
namespace {

// A column of the state is one little-endian word: row r sits in bits 8r to 8r+7.

constexpr std::uint8_t XTime(std::uint8_t x) {
    // Doubling in GF(2^8): the cast drops the bit shifted out and 0x1B folds it back in, so 0x57
    // gives 0xAE and 0x80 gives 0x1B.
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

// Shift-and-add multiplication with XOR as the addition: Mul(0x57, 3) is 0x57 ^ 0xAE = 0xF9.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t result = 0;
    while (b != 0) {
        if (b & 1) result ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return result;
}

constexpr std::uint8_t Rotl8(std::uint8_t x, int n) {
    return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

struct SBoxes {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

// Walks the multiplicative group with generator 3 and its inverse at once, then applies the
// affine map; no 64 KiB search for inverses at compile time.
constexpr SBoxes MakeSBoxes() {
    SBoxes boxes;
    std::uint8_t p = 1;
    std::uint8_t q = 1;
    do {
        // p is multiplied by 3 while the next lines divide q by 3, so q stays the inverse of p.
        // The first pass gives p = 0x03 and q = 0xF6, hence forward[0x03] = 0x7B.
        p = static_cast<std::uint8_t>(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0x00));
        q = static_cast<std::uint8_t>(q ^ (q << 1));
        q = static_cast<std::uint8_t>(q ^ (q << 2));
        q = static_cast<std::uint8_t>(q ^ (q << 4));
        if (q & 0x80) q = static_cast<std::uint8_t>(q ^ 0x09);
        const std::uint8_t s = static_cast<std::uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^
                                                         Rotl8(q, 3) ^ Rotl8(q, 4) ^ 0x63);
        boxes.forward[p] = s;
    } while (p != 1);
    // Zero has no inverse and the walk over the 255 other values never meets it, so its entry is
    // set by hand.
    boxes.forward[0] = 0x63;
    for (int i = 0; i < 256; ++i) boxes.inverse[boxes.forward[i]] = static_cast<std::uint8_t>(i);
    return boxes;
}

constexpr SBoxes kBoxes = MakeSBoxes();
constexpr const std::array<std::uint8_t, 256>& kSBox = kBoxes.forward;
constexpr const std::array<std::uint8_t, 256>& kInvSBox = kBoxes.inverse;

constexpr std::uint32_t Column(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
    return std::uint32_t{r0} | (std::uint32_t{r1} << 8) | (std::uint32_t{r2} << 16) |
           (std::uint32_t{r3} << 24);
}

using Table = std::array<std::uint32_t, 256>;

// Round tables: SubBytes and MixColumns (or their inverses) for the byte of row `row`.
constexpr Table MakeEncryptTable(int row) {
    Table table{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = kSBox[x];
        // The mixing matrix is circulant, so the entry for a lower row is the row 0 column rotated
        // by whole bytes. For x = 0, s is 0x63, its double 0xC6 and its triple 0xA5, which makes
        // kTe0[0] 0xA56363C6.
        table[x] = std::rotl(Column(Mul(s, 2), s, s, Mul(s, 3)), 8 * row);
    }
    return table;
}

constexpr Table MakeDecryptTable(int row) {
    Table table{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = kInvSBox[x];
        table[x] = std::rotl(Column(Mul(s, 14), Mul(s, 9), Mul(s, 13), Mul(s, 11)), 8 * row);
    }
    return table;
}

// One table per row costs 1 KiB each but spares a rotation at every lookup.
constexpr Table kTe0 = MakeEncryptTable(0);
constexpr Table kTe1 = MakeEncryptTable(1);
constexpr Table kTe2 = MakeEncryptTable(2);
constexpr Table kTe3 = MakeEncryptTable(3);
constexpr Table kTd0 = MakeDecryptTable(0);
constexpr Table kTd1 = MakeDecryptTable(1);
constexpr Table kTd2 = MakeDecryptTable(2);
constexpr Table kTd3 = MakeDecryptTable(3);

static_assert(kSBox[0x00] == 0x63 && kSBox[0x53] == 0xED && kInvSBox[0x63] == 0x00);

constexpr std::uint8_t Byte(std::uint32_t word, int row) {
    return static_cast<std::uint8_t>(word >> (8 * row));
}

// memcpy allows unaligned pointers. Both branches yield the same word, so results do not depend on
// the machine's byte order.
std::uint32_t Load32(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    } else {
        return Column(p[0], p[1], p[2], p[3]);
    }
}

void Store32(std::uint8_t* p, std::uint32_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &word, sizeof word);
    } else {
        for (int row = 0; row < 4; ++row) p[row] = Byte(word, row);
    }
}

std::uint32_t SubWord(std::uint32_t word) {
    return Column(kSBox[Byte(word, 0)], kSBox[Byte(word, 1)], kSBox[Byte(word, 2)],
                  kSBox[Byte(word, 3)]);
}

std::uint32_t InvMixColumn(std::uint32_t word) {
    // The decrypt tables hold the inverse S-box, so feed them forward S-box bytes to cancel it.
    return kTd0[kSBox[Byte(word, 0)]] ^ kTd1[kSBox[Byte(word, 1)]] ^ kTd2[kSBox[Byte(word, 2)]] ^
           kTd3[kSBox[Byte(word, 3)]];
}

constexpr int kBlockWords = 8;

// With eight columns the rows shift by 0, 1, 3 and 4 columns.
constexpr int kShift1 = 1;
// AES with its four columns uses 2 and 3 for these last two shifts; putting those here would
// produce a different cipher.
constexpr int kShift2 = 3;
constexpr int kShift3 = 4;

// No padding is added in this class, so callers bring whole blocks. Empty input passes, and a
// longer output keeps its extra bytes untouched.
void CheckCbcSizes(std::size_t inSize, std::size_t outSize) {
    if (inSize % Rijndael256::BlockSize != 0)
        throw std::invalid_argument("Rijndael256 CBC: input is not a whole number of blocks");
    if (outSize < inSize) throw std::invalid_argument("Rijndael256 CBC: output is too short");
}

}  // namespace

Rijndael256::Rijndael256(std::span<const std::uint8_t, KeySize> key) {
    constexpr int keyWords = static_cast<int>(KeySize / 4);
    for (int i = 0; i < keyWords; ++i) encryptKeys_[i] = Load32(key.data() + 4 * i);
    std::uint8_t rcon = 1;
    for (int i = keyWords; i < ScheduleWords; ++i) {
        std::uint32_t temp = encryptKeys_[i - 1];
        if (i % keyWords == 0) {
            // With row 0 in the low byte, rotating right by 8 moves each byte up one row, and rcon
            // lands in row 0. rcon doubles in the field: 1, 2, 4 up to 0x80, then 0x1B.
            temp = SubWord(std::rotr(temp, 8)) ^ rcon;
            rcon = XTime(rcon);
        } else if (i % keyWords == 4) {
            // Rijndael's schedule has this extra substitution only for keys of more than six
            // words.
            temp = SubWord(temp);
        }
        encryptKeys_[i] = encryptKeys_[i - keyWords] ^ temp;
    }
    // Decryption runs the rounds backwards with InvMixColumns folded into the middle round keys.
    for (int round = 0; round <= Rounds; ++round) {
        for (int c = 0; c < Columns; ++c) {
            // Decryption round 0 takes the last encryption round key. The middle rounds mix
            // columns before the key XOR, so their keys must be mixed as well; the first and last
            // XOR have no mixing beside them and take the key as it is.
            const std::uint32_t word = encryptKeys_[(Rounds - round) * Columns + c];
            decryptKeys_[round * Columns + c] =
                (round == 0 || round == Rounds) ? word : InvMixColumn(word);
        }
    }
}

Rijndael256::~Rijndael256() {
    OPENSSL_cleanse(encryptKeys_.data(), sizeof encryptKeys_);
    OPENSSL_cleanse(decryptKeys_.data(), sizeof decryptKeys_);
}

// in and out may be the same array, as in EncryptBlock: all of in is copied into s before out is
// written.
void Rijndael256::EncryptWords(const std::uint32_t* in, std::uint32_t* out) const {
    const std::uint32_t* rk = encryptKeys_.data();
    std::uint32_t s[kBlockWords];
    std::uint32_t t[kBlockWords];
#pragma GCC unroll 8
    for (int c = 0; c < kBlockWords; ++c) s[c] = in[c] ^ rk[c];
    for (int round = 1; round < Rounds; ++round) {
        rk += kBlockWords;
#pragma GCC unroll 8
        for (int c = 0; c < kBlockWords; ++c) {
            // Row shifting happens through the choice of source column, with & 7 wrapping around.
            // Column 6 takes its rows from columns 6, 7, 1 and 2.
            t[c] = kTe0[Byte(s[c], 0)] ^ kTe1[Byte(s[(c + kShift1) & 7], 1)] ^
                   kTe2[Byte(s[(c + kShift2) & 7], 2)] ^ kTe3[Byte(s[(c + kShift3) & 7], 3)] ^
                   rk[c];
        }
#pragma GCC unroll 8
        // Each new column reads four old ones, so the round fills t first and s changes only when
        // all eight are done.
        for (int c = 0; c < kBlockWords; ++c) s[c] = t[c];
    }
    rk += kBlockWords;
#pragma GCC unroll 8
    for (int c = 0; c < kBlockWords; ++c) {
        // The last round mixes no columns, so it uses the plain S-box instead of the round tables.
        out[c] =
            Column(kSBox[Byte(s[c], 0)], kSBox[Byte(s[(c + kShift1) & 7], 1)],
                   kSBox[Byte(s[(c + kShift2) & 7], 2)], kSBox[Byte(s[(c + kShift3) & 7], 3)]) ^
            rk[c];
    }
}

void Rijndael256::DecryptWords(const std::uint32_t* in, std::uint32_t* out) const {
    const std::uint32_t* rk = decryptKeys_.data();
    std::uint32_t s[kBlockWords];
    std::uint32_t t[kBlockWords];
#pragma GCC unroll 8
    for (int c = 0; c < kBlockWords; ++c) s[c] = in[c] ^ rk[c];
    for (int round = 1; round < Rounds; ++round) {
        rk += kBlockWords;
#pragma GCC unroll 8
        for (int c = 0; c < kBlockWords; ++c) {
            // The shifts run the other way here; adding 8 first keeps the index from going
            // negative. Column 1 takes its rows from columns 1, 0, 6 and 5.
            t[c] = kTd0[Byte(s[c], 0)] ^ kTd1[Byte(s[(c + 8 - kShift1) & 7], 1)] ^
                   kTd2[Byte(s[(c + 8 - kShift2) & 7], 2)] ^
                   kTd3[Byte(s[(c + 8 - kShift3) & 7], 3)] ^ rk[c];
        }
#pragma GCC unroll 8
        for (int c = 0; c < kBlockWords; ++c) s[c] = t[c];
    }
    rk += kBlockWords;
#pragma GCC unroll 8
    for (int c = 0; c < kBlockWords; ++c) {
        out[c] = Column(kInvSBox[Byte(s[c], 0)], kInvSBox[Byte(s[(c + 8 - kShift1) & 7], 1)],
                        kInvSBox[Byte(s[(c + 8 - kShift2) & 7], 2)],
                        kInvSBox[Byte(s[(c + 8 - kShift3) & 7], 3)]) ^
                 rk[c];
    }
}

// Both pointers must reach 32 bytes. The whole block is loaded before any byte is stored, so they
// may overlap.
void Rijndael256::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t words[kBlockWords];
    for (int c = 0; c < kBlockWords; ++c) words[c] = Load32(in + 4 * c);
    EncryptWords(words, words);
    for (int c = 0; c < kBlockWords; ++c) Store32(out + 4 * c, words[c]);
}

void Rijndael256::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    std::uint32_t words[kBlockWords];
    for (int c = 0; c < kBlockWords; ++c) words[c] = Load32(in + 4 * c);
    DecryptWords(words, words);
    for (int c = 0; c < kBlockWords; ++c) Store32(out + 4 * c, words[c]);
}

void Rijndael256::CbcEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                             std::span<std::uint8_t, BlockSize> iv) const {
    CheckCbcSizes(in.size(), out.size());
    std::uint32_t chain[kBlockWords];
    for (int c = 0; c < kBlockWords; ++c) chain[c] = Load32(iv.data() + 4 * c);
    for (std::size_t offset = 0; offset < in.size(); offset += BlockSize) {
        std::uint32_t words[kBlockWords];
#pragma GCC unroll 8
        for (int c = 0; c < kBlockWords; ++c) words[c] = Load32(&in[offset + 4 * c]) ^ chain[c];
        // The result goes straight into chain, since each cipher block is XORed into the next
        // plain block.
        EncryptWords(words, chain);
#pragma GCC unroll 8
        for (int c = 0; c < kBlockWords; ++c) Store32(&out[offset + 4 * c], chain[c]);
    }
    // iv leaves holding the last cipher block, so another call with it continues the same message.
    // A new message needs its own iv; empty input leaves iv unchanged.
    for (int c = 0; c < kBlockWords; ++c) Store32(iv.data() + 4 * c, chain[c]);
}

void Rijndael256::CbcDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                             std::span<std::uint8_t, BlockSize> iv) const {
    CheckCbcSizes(in.size(), out.size());
    std::uint32_t chain[kBlockWords];
    for (int c = 0; c < kBlockWords; ++c) chain[c] = Load32(iv.data() + 4 * c);
    for (std::size_t offset = 0; offset < in.size(); offset += BlockSize) {
        // The cipher block is read before the plain block is written: in may equal out.
        std::uint32_t cipher[kBlockWords];
        std::uint32_t plain[kBlockWords];
#pragma GCC unroll 8
        for (int c = 0; c < kBlockWords; ++c) cipher[c] = Load32(&in[offset + 4 * c]);
        DecryptWords(cipher, plain);
#pragma GCC unroll 8
        for (int c = 0; c < kBlockWords; ++c) {
            // The XOR needs the previous cipher block, so chain is replaced only after this store.
            Store32(&out[offset + 4 * c], plain[c] ^ chain[c]);
            chain[c] = cipher[c];
        }
    }
    // As in CbcEncrypt, the last cipher block is handed back, so a long message can be decrypted
    // in several calls.
    for (int c = 0; c < kBlockWords; ++c) Store32(iv.data() + 4 * c, chain[c]);
}

}  // namespace sd
