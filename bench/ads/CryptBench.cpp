/*
 * Times the decryption of one bundle id and the work beneath it. One pair of benchmarks sets
 * NewCrypt's whole decryption against the key derivation alone; the other sets the Rijndael256
 * class against libmcrypt on the same input. Inputs are prepared before the timed loops, and
 * random bytes come from fixed seeds, so that runs can be compared.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <mcrypt.h>
#include <openssl/evp.h>

#include "ads/NewCrypt.h"
#include "ads/Rijndael256.h"
#include "ads/Secure.h"

namespace sd {
namespace {

// A pass phrase of the feed's shape that no feed uses.
constexpr std::string_view kBenchPassPhrase = "BENCH#PHRASE@0123456789$*&ABCDE";
// A whole number of 32-byte cipher blocks (32768 of them), as CBC without padding needs.
constexpr std::size_t kCbcBytes = 1 << 20;  // 1 MiB

// The build machine is shared: with --benchmark_repetitions the fastest run is the fair figure.
double Fastest(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}

// The C++ standard fixes the sequence of mt19937, so a seed gives the same bytes on each run; the
// cast keeps the low 8 bits of each draw.
std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
    return bytes;
}

// The whole front end on one bundle id: markers, Base64, key derivation, cipher, padding, UTF-8.
void BM_Decrypt(benchmark::State& state) {
    // The phrase has to be set before Encrypt as well as Decrypt. It is static state that outlasts
    // this function, hence the clearing at the end.
    NewCrypt::SetPassPhrase(kBenchPassPhrase);
    const std::string text = NewCrypt::Encrypt("com.steadydrive.promo.racer");
    for (auto _ : state) {
        std::string plain = NewCrypt::Decrypt(text);
        benchmark::DoNotOptimize(plain);
    }
    NewCrypt::ClearPassPhrase();
}
BENCHMARK(BM_Decrypt)->ComputeStatistics("min", Fastest);

// The floor of BM_Decrypt: OpenSSL's PBKDF2 alone with the same parameters.
void BM_Pbkdf2Only(benchmark::State& state) {
    const std::vector<std::uint8_t> salt = RandomBytes(Secure::SaltSize, 1);
    std::array<std::uint8_t, 32> key{};
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC_SHA1(kBenchPassPhrase.data(), static_cast<int>(kBenchPassPhrase.size()),
                               salt.data(), static_cast<int>(salt.size()), Secure::KeyIterations,
                               static_cast<int>(key.size()), key.data());
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_Pbkdf2Only)->ComputeStatistics("min", Fastest);

void BM_Rijndael256Cbc(benchmark::State& state) {
    const std::vector<std::uint8_t> key = RandomBytes(32, 2);
    std::vector<std::uint8_t> iv = RandomBytes(32, 3);
    std::vector<std::uint8_t> data = RandomBytes(kCbcBytes, 4);
    const Rijndael256 cipher(std::span<const std::uint8_t, 32>(key.data(), 32));
    for (auto _ : state) {
        // Decrypts in place, so each pass after the first works on the output of the one before;
        // the result is not checked, just timed.
        cipher.CbcDecrypt(data, data, std::span<std::uint8_t, 32>(iv.data(), 32));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCbcBytes));
}
BENCHMARK(BM_Rijndael256Cbc)->ComputeStatistics("min", Fastest);

void BM_McryptRijndael256Cbc(benchmark::State& state) {
    // Seeds 2, 3 and 4 as in BM_Rijndael256Cbc give the same key, IV and data, so the two byte
    // rates can be compared directly.
    std::vector<std::uint8_t> key = RandomBytes(32, 2);
    std::vector<std::uint8_t> iv = RandomBytes(32, 3);
    std::vector<std::uint8_t> data = RandomBytes(kCbcBytes, 4);
    char algorithm[] = "rijndael-256";
    char mode[] = "cbc";
    MCRYPT module = mcrypt_module_open(algorithm, nullptr, mode, nullptr);
    if (module == MCRYPT_FAILED || mcrypt_generic_init(module, key.data(), 32, iv.data()) < 0) {
        state.SkipWithError("libmcrypt has no rijndael-256 cbc");
        return;
    }
    for (auto _ : state) {
        mdecrypt_generic(module, data.data(), static_cast<int>(data.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCbcBytes));
    mcrypt_generic_deinit(module);
    mcrypt_module_close(module);
}
BENCHMARK(BM_McryptRijndael256Cbc)->ComputeStatistics("min", Fastest);

}  // namespace
}  // namespace sd
