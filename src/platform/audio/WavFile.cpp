/*
 * Turns WAV bytes into float clips and picks the WAV or Ogg decoder for a file by its extension. A
 * packaged name is resolved to a path, read and decoded, either on the caller's thread or ahead of
 * time on another one. The two ways meet in one mutex-guarded map of futures: prefetching adds an
 * entry and the next load of that name removes it. Failures travel as exceptions, through the
 * future too, until the optional load turns them into a warning and null.
 */
#include "platform/audio/WavFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/audio/OggFile.h"
#include "platform/core/Log.h"
#include "platform/core/RunCache.h"
#include "platform/resources/Resources.h"

namespace sd {
namespace {

constexpr size_t kMaxBytes = 64u << 20;

// Little-endian: bytes 44 AC 00 00 (hex) give 44100. The top byte is widened to unsigned first,
// since shifting a promoted int by 24 could reach the sign bit.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Clips asked for ahead and decoding on threads of their own; the first load takes them.
struct Prefetch {
    std::mutex mutex;
    std::map<std::string, std::future<AudioClipRef>> clips;
};
// Built on first use. Its futures come from std::async, so destroying the map at exit waits for
// decodes still running.
Prefetch& Prefetched() {
    static Prefetch prefetch;
    return prefetch;
}

}  // namespace

AudioClipRef DecodeWav(std::span<const uint8_t> b, const std::string& clipName) {
    // Always throws; the return type only lets callers write `return fail(...)`.
    auto fail = [&](const std::string& why) -> AudioClipRef {
        throw std::runtime_error("audio clip '" + clipName + "': " + why);
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    int channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    for (size_t pos = 12; pos + 8 <= b.size();) {
        uint32_t size = U32(b.data() + pos + 4);
        // The loop condition keeps pos + 8 within the buffer, so this subtraction cannot wrap.
        if (size > b.size() - pos - 8) return fail("truncated chunk");
        const uint8_t* body = b.data() + pos + 8;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
            if (size < 16) return fail("short format chunk");
            if (U16(body) != 1) return fail("only PCM samples are supported");
            channels = U16(body + 2);
            // A rate above the int range turns negative here and is refused after the loop.
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // Chunks are padded to even length: a 5-byte body advances 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    // Checked after the walk, so chunk order does not matter; a missing format chunk leaves zeros
    // and fails here.
    if (channels < 1 || channels > 2 || rate <= 0 || (bits != 8 && bits != 16))
        return fail("unsupported format");
    if (!data) return fail("no sample data");
    auto clip = std::make_shared<AudioClip>();
    clip->name = clipName;
    clip->channels = channels;
    clip->sampleRate = rate;
    const size_t bytesPerSample = bits / 8;
    // A trailing part of a frame is dropped: players read whole frames.
    const size_t count =
        dataSize / bytesPerSample / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    clip->samples.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytesPerSample;
        // 8-bit samples are unsigned around 128 (0 gives -1, 128 gives 0); 16-bit ones are signed.
        clip->samples.push_back(bits == 8 ? (p[0] - 128) / 128.0f
                                          : static_cast<int16_t>(U16(p)) / 32768.0f);
    }
    const size_t frames = count / static_cast<size_t>(channels);
    clip->duration = static_cast<float>(frames) / static_cast<float>(rate);
    return clip;
}

AudioClipRef LoadWavFile(const std::string& path, const std::string& clipName) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) throw std::runtime_error("audio clip '" + clipName + "': cannot read " + path);
    // Checked before the buffer is allocated.
    if (size > kMaxBytes)
        throw std::runtime_error("audio clip '" + clipName + "': " + path + " is too large");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw std::runtime_error("audio clip '" + clipName + "': cannot read " + path);
    return DecodeWav(bytes, clipName);
}

AudioClipRef LoadAudioFile(const std::string& path, const std::string& clipName) {
    const std::filesystem::path file(path);
    const std::string ext = file.extension().string();
    if (ext == ".ogg" || ext == ".OGG") {
        // Music ships as Ogg Vorbis to stay small.
        const std::string bytes = Resources::ReadFile(file);
        return DecodeOgg({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, clipName);
    }
    return LoadWavFile(path, clipName);
}

AudioClipRef LoadPackagedClip(const std::string& resourceName) {
    std::future<AudioClipRef> ahead;
    {
        Prefetch& p = Prefetched();
        std::lock_guard lock(p.mutex);
        if (auto it = p.clips.find(resourceName); it != p.clips.end()) {
            // Moved out under the lock but waited for outside it, so a slow decode does not block
            // other names.
            ahead = std::move(it->second);
            p.clips.erase(it);
        }
    }
    if (ahead.valid()) return ahead.get();  // what the decoding threw is thrown here
    return LoadAudioFile(Resources::FindPath(resourceName).string(), resourceName);
}

void PrefetchPackagedClip(const std::string& resourceName) {
    Prefetch& p = Prefetched();
    std::lock_guard lock(p.mutex);
    // A name already waiting is not decoded twice; the lock is held until the entry is added.
    if (p.clips.count(resourceName)) return;
    std::string path;
    try {
        path = Resources::FindPath(resourceName).string();
    } catch (const std::exception&) {
        return;  // the load itself says what is missing
    }
    // Captures copies, because the thread may outlive the caller's string; launch::async rules out
    // deferring the work until get().
    p.clips.emplace(resourceName, std::async(std::launch::async, [path, resourceName] {
                        return LoadAudioFile(path, resourceName);
                    }));
}

AudioClipRef LoadOptionalClip(const std::string& resourceName) {
    static RunCache<std::string, AudioClipRef> loaded;
    return loaded.Get(resourceName, [&]() -> AudioClipRef {
        try {
            return LoadPackagedClip(resourceName);
        } catch (const std::exception& e) {
            Log::Warning("sound '" + resourceName + "' cannot be played (" + e.what() +
                         "); silence in its place");
            // Callers must be ready for null.
            return nullptr;
        }
    });
}

}  // namespace sd
