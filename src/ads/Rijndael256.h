#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sd {

// Rijndael with a 256-bit block and a 256-bit key (not AES, whose block is 128 bits), table-driven.
class Rijndael256 {
public:
    static constexpr std::size_t BlockSize = 32;  // bytes
    static constexpr std::size_t KeySize = 32;    // bytes
    static constexpr int Rounds = 14;

    explicit Rijndael256(std::span<const std::uint8_t, KeySize> key);
    ~Rijndael256();  // wipes the round keys
    Rijndael256(const Rijndael256&) = delete;
    Rijndael256& operator=(const Rijndael256&) = delete;

    // One block; in and out may be the same buffer.
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

    // CBC over whole blocks (in.size() a multiple of BlockSize, out at least as long); in and out
    // may be the same buffer. iv is advanced to the last cipher block so that calls can chain.
    void CbcEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                    std::span<std::uint8_t, BlockSize> iv) const;
    void CbcDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                    std::span<std::uint8_t, BlockSize> iv) const;

private:
    static constexpr int Columns = 8;  // 32-bit words per block
    static constexpr int ScheduleWords = Columns * (Rounds + 1);

    void EncryptWords(const std::uint32_t* in, std::uint32_t* out) const;
    void DecryptWords(const std::uint32_t* in, std::uint32_t* out) const;

    std::array<std::uint32_t, ScheduleWords> encryptKeys_{};
    std::array<std::uint32_t, ScheduleWords> decryptKeys_{};  // equivalent inverse cipher order
};

}  // namespace sd
