// Feeds arbitrary marked texts to the ad decryption front end: it must return a string for every
// input, valid UTF-8, and never show the pass phrase in a failure message.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

#include "ads/NewCrypt.h"
#include "ads/Utf8.h"

namespace {

// The seed corpus in fuzz/ads/corpus is encrypted with this pass phrase (used nowhere else).
constexpr std::string_view kFuzzPassPhrase = "FUZZ#PHRASE@0123456789$*&ABCDEF";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sd::Log::SetStderrEnabled(false);
    sd::NewCrypt::SetPassPhrase(kFuzzPassPhrase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sd::NewCrypt::Result result = sd::NewCrypt::TryDecrypt(text);
    if (!sd::Utf8::IsValid(result.Text)) __builtin_trap();
    if (!result.Ok && result.Text.find(kFuzzPassPhrase) != std::string::npos) __builtin_trap();
    return 0;
}
