// Reading a 50-ad reply with 200 x 200 images, against decoding the 50 images alone: what the
// reader adds (text, number parsing, 50 bundle-id decryptions) stays within the goal of 2x.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture.h"

#include "ads/AdFeedReply.h"
#include "ads/NewAd.h"
#include "ads/NewCrypt.h"

namespace sd {
namespace {

constexpr int kAds = 50;
constexpr int kSide = 200;  // pixels

// A picture-like image: smooth gradients with a little noise, so it compresses like artwork
// rather than like a flat colour or pure noise.
std::vector<std::uint8_t> PicturePng(std::uint32_t seed) {
    std::mt19937 random(seed);
    Texture texture(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int noise = static_cast<int>(random() % 8);
            texture.SetRgba8(
                x, y,
                Rgba8{static_cast<std::uint8_t>(x + noise), static_cast<std::uint8_t>(y + seed * 7),
                      static_cast<std::uint8_t>((x * y / 97 + noise) & 255), 255});
        }
    }
    return EncodePng(texture);
}

struct Feed50 {
    std::vector<std::vector<std::uint8_t>> pngs;
    std::string body;

    Feed50() {
        Log::SetStderrEnabled(false);
        NewCrypt::SetPassPhrase("BENCH#PHRASE@0123456789$*&ABCDE");
        std::vector<std::string> items;
        for (int i = 0; i < kAds; ++i) {
            pngs.push_back(PicturePng(static_cast<std::uint32_t>(i + 1)));
            const AdTypes type = static_cast<AdTypes>(i % 3);
            items.push_back(
                AdFeedReply::WriteItem(AdFeedReply::HeadFor(type), pngs.back(),
                                       NewCrypt::Encrypt("com.promo.app" + std::to_string(i))));
        }
        body = AdFeedReply::JoinItems(items);
    }
};

const Feed50& TheFeed() {
    static const Feed50 feed;
    return feed;
}

// The client's whole read of a body: leading letters, items, image numbers, images, decryption.
void BM_ReadFeed50(benchmark::State& state) {
    const Feed50& feed = TheFeed();
    for (auto _ : state) {
        AdFeedReadResult result = AdFeedReply::Read(AdFeedReply::TrimLeadingLetters(feed.body));
        if (!result.complete || result.ads.size() != kAds) state.SkipWithError("feed did not read");
        benchmark::DoNotOptimize(result);
    }
    state.counters["reply_bytes"] = static_cast<double>(feed.body.size());
}
BENCHMARK(BM_ReadFeed50)->Unit(benchmark::kMillisecond);

// The 50 images decoded alone, each into a fresh texture as the reader does.
void BM_DecodePng50(benchmark::State& state) {
    const Feed50& feed = TheFeed();
    for (auto _ : state) {
        for (const std::vector<std::uint8_t>& png : feed.pngs) {
            Texture texture;
            if (!LoadImage(texture, png)) state.SkipWithError("image did not decode");
            benchmark::DoNotOptimize(texture);
        }
    }
}
BENCHMARK(BM_DecodePng50)->Unit(benchmark::kMillisecond);

// The client's read of the same reply as the frame loop sees it: frames go on while a worker
// reads. Time is the whole read; max_frame_ms is the longest frame of all runs (goal: 8 ms),
// pickup_frame_ms the longest of the frames that take the read ads in.
void BM_ReadFeed50Frames(benchmark::State& state) {
    const Feed50& feed = TheFeed();
    const auto body =
        std::make_shared<const std::vector<std::uint8_t>>(feed.body.begin(), feed.body.end());
    Engine engine;
    Scene& scene = engine.CreateScene("bench");
    NewAd& client =
        scene.CreateEntity("AdClient").AddComponent<NewAd>();  // its own request fails at once
    engine.StepFrame();
    double maxFrameMs = 0;
    double pickupMs = 0;  // the frame that takes the ads in: the client's own share of a frame
    long frames = 0;
    for (auto _ : state) {
        client.AdObjects.clear();
        client.StartRoutine(client.ReadReply(body));
        do {
            const auto start = std::chrono::steady_clock::now();
            engine.StepFrame();
            const std::chrono::duration<double, std::milli> spent =
                std::chrono::steady_clock::now() - start;
            if (!client.readingReply) pickupMs = std::max(pickupMs, spent.count());
            maxFrameMs = std::max(maxFrameMs, spent.count());
            ++frames;
        } while (client.readingReply);
        if (client.AdObjects.size() != kAds) state.SkipWithError("feed did not read");
    }
    state.counters["max_frame_ms"] = maxFrameMs;  // on a loaded machine, preemption shows here
    state.counters["pickup_frame_ms"] = pickupMs;
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadFeed50Frames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sd
