#include "platform/audio/OggFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include <vorbis/vorbisfile.h>

namespace sd {
namespace {

// libvorbisfile reads through callbacks; this one serves the clip's bytes from memory.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

size_t ReadStream(void* out, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (s->bytes.size() - s->at) / size);
    if (n == 0) return 0;  // an empty clip has no data pointer to copy from
    std::memcpy(out, s->bytes.data() + s->at, n * size);
    s->at += n * size;
    return n;
}

int SeekStream(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->at);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes.size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(s->bytes.size())) return -1;
    s->at = static_cast<size_t>(to);
    return 0;
}

long TellStream(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

constexpr ov_callbacks kCallbacks{ReadStream, SeekStream, nullptr, TellStream};

// One decoder over the clip's bytes; it keeps a pointer to its stream, so it stays put.
struct Decoder {
    MemoryStream stream;
    OggVorbis_File file{};
    bool open = false;
    explicit Decoder(std::span<const uint8_t> bytes) : stream{bytes} {
        open = ov_open_callbacks(&stream, &file, nullptr, 0, kCallbacks) == 0;
    }
    ~Decoder() {
        if (open) ov_clear(&file);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// Frames [from, to) of a one-format stream as floats into `out`; false where the stream has
// a hole, damage or another length than its header said (the whole-stream decoder then says
// what is wrong). The seek is sample-exact: the frames match a decode from the start.
bool DecodeFrames(std::span<const uint8_t> bytes, int channels, long rate, ogg_int64_t from,
                  ogg_int64_t to, bool last, float* out) {
    Decoder d(bytes);
    if (!d.open || ov_pcm_seek(&d.file, from) != 0) return false;
    alignas(short) char chunk[8192];
    int section = 0;
    for (ogg_int64_t at = from; at < to;) {
        const long got = ov_read(&d.file, chunk, sizeof chunk, 0, 2, 1, &section);
        if (got <= 0) return false;
        const vorbis_info* now = ov_info(&d.file, section);
        if (now == nullptr || now->channels != channels || now->rate != rate) return false;
        const ogg_int64_t frames = got / static_cast<long>(sizeof(short)) / channels;
        const ogg_int64_t take = std::min(frames, to - at);
        const auto* pcm = reinterpret_cast<const short*>(chunk);
        float* dst = out + (at - from) * channels;
        for (ogg_int64_t i = 0; i < take * channels; ++i) dst[i] = pcm[i] / 32768.0f;
        at += take;
        if (at == to && last && take < frames) return false;
    }
    return !last || ov_read(&d.file, chunk, sizeof chunk, 0, 2, 1, &section) == 0;
}

}  // namespace

AudioClipRef DecodeOgg(std::span<const uint8_t> bytes, const std::string& clipName, int pieces) {
    const auto fail = [&clipName](const char* what) {
        return std::runtime_error("audio clip '" + clipName + "': " + what);
    };
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw fail("too large");
    }
    // The reference decoder: it holds up against damaged streams where smaller decoders wrote
    // out of bounds, and frees all it took when it gives up.
    Decoder decoder(bytes);
    if (!decoder.open) throw fail("not an Ogg Vorbis stream");
    OggVorbis_File& file = decoder.file;

    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > 384000) {
        throw fail("unsupported format");
    }
    const int channels = info->channels;
    const int rate = static_cast<int>(info->rate);
    const size_t maxSamples =
        static_cast<size_t>(kMaxOggSeconds) * static_cast<size_t>(rate) * channels;

    auto makeClip = [&](std::vector<float> samples) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = clipName;
        clip->channels = channels;
        clip->sampleRate = rate;
        clip->samples = std::move(samples);
        const size_t frames = clip->samples.size() / static_cast<size_t>(channels);
        clip->duration = static_cast<float>(frames) / static_cast<float>(rate);
        return clip;
    };

    // Music lasts minutes and decoding it is most of the menu's start: pieces of a few seconds
    // are decoded side by side, each by its own decoder seeking to its first frame.
    const ogg_int64_t total =
        ov_seekable(&file) && ov_streams(&file) == 1 ? ov_pcm_total(&file, -1) : 0;
    if (pieces <= 0) {
        const auto cores = static_cast<ogg_int64_t>(std::thread::hardware_concurrency());
        pieces = static_cast<int>(std::clamp<ogg_int64_t>(
            std::min(cores, total / (ogg_int64_t{kOggPieceSeconds} * rate)), 1, kOggPieces));
    }
    // A header may claim any length: more than a few hundred samples a byte is not believed.
    const bool plausible = static_cast<size_t>(total) * channels <= maxSamples &&
                           static_cast<size_t>(total) * channels <= bytes.size() * 256;
    if (pieces > 1 && total >= pieces && plausible) {
        std::vector<float> samples(static_cast<size_t>(total) * channels);
        std::vector<char> ok(static_cast<size_t>(pieces), 0);
        {
            std::vector<std::jthread> workers;
            for (int k = 0; k < pieces; ++k) {
                const ogg_int64_t from = total * k / pieces, to = total * (k + 1) / pieces;
                workers.emplace_back([&, k, from, to] {
                    ok[static_cast<size_t>(k)] =
                        DecodeFrames(bytes, channels, info->rate, from, to, k == pieces - 1,
                                     samples.data() + from * channels);
                });
            }
        }
        if (std::all_of(ok.begin(), ok.end(), [](char v) { return v != 0; }))
            return makeClip(std::move(samples));
    }

    std::vector<short> pcm;
    char chunk[8192];
    int section = 0;
    for (;;) {
        const long got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (got < 0) throw fail("damaged Ogg Vorbis stream");
        if (got == 0) break;
        // A chained stream may change its format part-way; one clip has one format.
        const vorbis_info* now = ov_info(&file, section);
        if (now == nullptr || now->channels != channels || now->rate != info->rate) {
            throw fail("unsupported format");
        }
        const size_t samples = static_cast<size_t>(got) / sizeof(short);
        const size_t old = pcm.size();
        pcm.resize(old + samples);
        std::memcpy(pcm.data() + old, chunk, samples * sizeof(short));
        if (pcm.size() > maxSamples) throw fail("too long");
    }
    pcm.resize(pcm.size() - pcm.size() % static_cast<size_t>(channels));
    if (pcm.empty()) throw fail("not an Ogg Vorbis stream");

    std::vector<float> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) samples[i] = pcm[i] / 32768.0f;
    return makeClip(std::move(samples));
}

}  // namespace sd
