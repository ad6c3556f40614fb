#include "platform/audio/OggFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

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

}  // namespace

AudioClipRef DecodeOgg(std::span<const uint8_t> bytes, const std::string& clipName) {
    const auto fail = [&clipName](const char* what) {
        return std::runtime_error("audio clip '" + clipName + "': " + what);
    };
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw fail("too large");
    }
    // The reference decoder: it holds up against damaged streams where smaller decoders wrote
    // out of bounds, and frees all it took when it gives up.
    MemoryStream stream{bytes};
    const ov_callbacks callbacks{ReadStream, SeekStream, nullptr, TellStream};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
        throw fail("not an Ogg Vorbis stream");
    }
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&file};

    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > 384000) {
        throw fail("unsupported format");
    }
    const int channels = info->channels;
    const int rate = static_cast<int>(info->rate);
    const size_t maxSamples =
        static_cast<size_t>(kMaxOggSeconds) * static_cast<size_t>(rate) * channels;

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

    auto clip = std::make_shared<AudioClip>();
    clip->name = clipName;
    clip->channels = channels;
    clip->sampleRate = rate;
    clip->samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) clip->samples[i] = pcm[i] / 32768.0f;
    const size_t frames = pcm.size() / static_cast<size_t>(channels);
    clip->duration = static_cast<float>(frames) / static_cast<float>(rate);
    return clip;
}

}  // namespace sd
