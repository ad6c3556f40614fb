// Feeds arbitrary reply bodies to the ad feed reader as the client reads them: it must never
// crash, hang or misbehave, and whatever it makes must be a whole ad.
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"

#include "ads/AdFeedReply.h"
#include "ads/NewCrypt.h"

namespace {

// The seed corpus in fuzz/ads/feed-corpus is encrypted with this pass phrase (used nowhere else).
constexpr std::string_view kFuzzPassPhrase = "FUZZ#PHRASE@0123456789$*&ABCDEF";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sd::Log::SetStderrEnabled(false);
    sd::NewCrypt::SetPassPhrase(kFuzzPassPhrase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sd::AdFeedReadSettings settings;
    settings.maxAds = 8;                // keeps each run short; the limit itself is exercised
    settings.maxTotalPixels = 1 << 20;  // likewise the pixel budget
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const sd::AdFeedReadResult result =
        sd::AdFeedReply::Read(sd::AdFeedReply::TrimLeadingLetters(body), settings);
    if (result.complete != result.error.empty()) __builtin_trap();
    if (result.ads.size() > settings.maxAds || result.decodedPixels > settings.maxTotalPixels)
        __builtin_trap();
    for (const sd::AdObjectPtr& ad : result.ads) {
        if (!ad || !ad->texture2d || !ad->adImage || ad->adImage->texture != ad->texture2d)
            __builtin_trap();
        if (ad->appUrl.find(ad->bundleId) == std::string::npos) __builtin_trap();
    }
    return 0;
}
