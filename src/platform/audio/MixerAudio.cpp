/*
 * Plays clips through SDL_mixer with its own resampling, panning and limiting. Open sets up the
 * device and returns a backend; each voice takes one mixer channel, which loops a silent chunk so
 * that Render, registered as the channel's effect, keeps being called to write the real sound over
 * it. LimitOutput then works on the sum of the channels. The frame loop steers the audio thread
 * through the atomics in Voice, and Stop halts a channel before it frees the voice.
 */
#include "platform/audio/MixerAudio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

namespace sd {
namespace {

constexpr int kChannels = 32;        // voices at once
constexpr int kCarrierBytes = 4096;  // the silent chunk each channel loops

// One playing clip. The audio thread renders it; the frame loop only writes the atomics.
struct Voice {
    AudioClipRef clip;
    std::atomic<float> volume{1}, pitch{1}, pan{0};
    std::atomic<bool> loop{false};
    std::atomic<bool> finished{false};
    double position = 0;  // in clip frames; audio thread only
};

struct Device {
    int rate = 48000;
    Uint16 format = AUDIO_F32SYS;
    int channels = 2;
};

Device g_device;
// Mix_QuickLoad_RAW points at this memory without copying it, so it has to outlive the chunk. Zero
// bytes are silence in both accepted formats.
std::vector<Uint8> g_silence(kCarrierBytes, 0);

float Sample(const AudioClip& clip, size_t frame, int channel) {
    return clip.samples[frame * static_cast<size_t>(clip.channels) +
                        static_cast<size_t>(channel < clip.channels ? channel : 0)];
}

// Fills a channel's buffer with the voice, ignoring the silent carrier it replaces.
void Render(int /*channel*/, void* stream, int len, void* udata) {
    Voice& v = *static_cast<Voice*>(udata);
    const AudioClip& clip = *v.clip;
    const int outChannels = g_device.channels;
    const int bytesPerSample = g_device.format == AUDIO_S16SYS ? 2 : 4;
    const int frames = len / (bytesPerSample * outChannels);
    const size_t clipFrames = clip.samples.size() / static_cast<size_t>(clip.channels);
    // Clip frames to advance per output frame: a 44100 Hz clip on a 48000 Hz device moves 0.91875
    // at pitch 1, which keeps its natural speed.
    const double step = static_cast<double>(clip.sampleRate) / g_device.rate *
                        std::max(0.05f, v.pitch.load(std::memory_order_relaxed));
    const float volume = v.volume.load(std::memory_order_relaxed);
    const float pan = v.pan.load(std::memory_order_relaxed);
    // Panning only turns the far side down: pan 0.5 gives left 0.5 and right 1 times the volume,
    // and the centre leaves both at full.
    const float gains[2] = {volume * std::min(1.0f, 1 - pan), volume * std::min(1.0f, 1 + pan)};
    const bool loop = v.loop.load(std::memory_order_relaxed);
    for (int f = 0; f < frames; ++f) {
        float out[2] = {0, 0};
        if (!v.finished.load(std::memory_order_relaxed) && clipFrames > 0) {
            if (v.position >= static_cast<double>(clipFrames)) {
                if (loop) {
                    v.position = std::fmod(v.position, static_cast<double>(clipFrames));
                } else {
                    // The rest of the buffer stays silent; the channel itself runs on until
                    // Collect sees the flag and stops it.
                    v.finished.store(true);
                }
            }
            if (!v.finished.load(std::memory_order_relaxed)) {
                const size_t i = static_cast<size_t>(v.position);
                const float t = static_cast<float>(v.position - static_cast<double>(i));
                // The frame to blend towards: position 2.25 mixes 0.75 of frame 2 with 0.25 of
                // frame 3. At the last frame a loop blends into frame 0 across the seam, while a
                // single play holds the last frame.
                const size_t j = i + 1 < clipFrames ? i + 1 : (loop ? 0 : i);
                for (int c = 0; c < 2; ++c) {
                    const float a = Sample(clip, i, c), b = Sample(clip, j, c);
                    out[c] = (a + (b - a) * t) * gains[c];
                }
                v.position += step;
            }
        }
        for (int c = 0; c < outChannels; ++c) {
            // Mono output gets the average of both sides; with more than two channels, even ones
            // get the left and odd ones the right.
            const float s =
                std::clamp(outChannels == 1 ? (out[0] + out[1]) * 0.5f : out[c & 1], -1.0f, 1.0f);
            if (bytesPerSample == 2) {
                static_cast<Sint16*>(stream)[f * outChannels + c] = static_cast<Sint16>(s * 32767);
            } else {
                static_cast<float*>(stream)[f * outChannels + c] = s;
            }
        }
    }
}

// Keeps the mixed output under -1 dBFS. Each clip peaks there alone, so only sounds together
// (the finish jingle over the music and the engine) go above: the gain drops at once to fit
// the loudest sample and comes back over about a fifth of a second, instead of clipping.
constexpr float kOutputCeiling = 0.891f;  // -1 dBFS
constexpr float kLimiterRelease = 0.2f;   // seconds to come most of the way back
float g_limiterGain = 1;                  // audio thread only

void LimitOutput(void* /*udata*/, Uint8* stream, int len) {
    const int outChannels = g_device.channels;
    const bool s16 = g_device.format == AUDIO_S16SYS;
    const int frames = len / ((s16 ? 2 : 4) * outChannels);
    // Per frame; five time constants within the release.
    const float recover = 5 / (kLimiterRelease * static_cast<float>(g_device.rate));
    auto sample = [&](int i) -> float {
        return s16 ? static_cast<float>(reinterpret_cast<Sint16*>(stream)[i]) / 32768.0f
                   : reinterpret_cast<float*>(stream)[i];
    };
    for (int f = 0; f < frames; ++f) {
        float peak = 0;
        for (int c = 0; c < outChannels; ++c)
            peak = std::max(peak, std::fabs(sample(f * outChannels + c)));
        // At 48000 Hz recover is 5 / 9600, so each frame wins back about 0.05% of the missing
        // gain. This comes before the peak test so that the gain applied to this frame already
        // fits it.
        g_limiterGain = std::min(1.0f, g_limiterGain + (1 - g_limiterGain) * recover);
        // A summed peak of 1.782 gives gain 0.5, which puts it right on the ceiling.
        if (peak * g_limiterGain > kOutputCeiling) g_limiterGain = kOutputCeiling / peak;
        for (int c = 0; c < outChannels; ++c) {
            const int i = f * outChannels + c;
            const float s = std::clamp(sample(i) * g_limiterGain, -kOutputCeiling, kOutputCeiling);
            if (s16) {
                reinterpret_cast<Sint16*>(stream)[i] = static_cast<Sint16>(s * 32767);
            } else {
                reinterpret_cast<float*>(stream)[i] = s;
            }
        }
    }
}

class MixerBackend : public AudioBackend {
public:
    explicit MixerBackend(Mix_Chunk* carrier) : carrier_(carrier), voices_(kChannels) {}

    ~MixerBackend() override {
        if (!SDL_WasInit(SDL_INIT_AUDIO)) return;  // SDL_Quit came first and closed it all
        // Channels and effects are shut down before the chunk they loop is freed and the device
        // closed; the voices go last, as members, after this body.
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        for (int ch = 0; ch < kChannels; ++ch) Mix_UnregisterAllEffects(ch);
        Mix_FreeChunk(carrier_);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    VoiceId Start(const AudioClipRef& clip, const VoiceParams& p) override {
        if (!clip || clip->samples.empty() || clip->channels < 1 || clip->sampleRate <= 0)
            return kNoVoice;
        // Frees channels whose clip has ended since the last Collect, so a new sound can take them
        // at once.
        Collect();
        int ch = 0;
        while (ch < kChannels && voices_[ch]) ++ch;
        if (ch == kChannels) return kNoVoice;
        auto v = std::make_unique<Voice>();
        v->clip = clip;
        // Parameters are set and the effect is registered before the channel starts, so the first
        // buffer already renders this clip at its volume.
        Apply(*v, p);
        Mix_RegisterEffect(ch, Render, nullptr, v.get());
        if (Mix_PlayChannel(ch, carrier_, -1) < 0) {
            // The voice is destroyed on return, so the effect must not keep pointing at it.
            Mix_UnregisterAllEffects(ch);
            return kNoVoice;
        }
        // A voice started during a pause must wait like the others; SetPaused only reached the
        // channels in use then.
        if (paused_) Mix_Pause(ch);
        voices_[ch] = std::move(v);
        return ch;
    }

    void Update(VoiceId id, const VoiceParams& p) override {
        if (Voice* v = Find(id)) Apply(*v, p);
    }

    void Stop(VoiceId id) override {
        if (!Find(id)) return;
        Mix_HaltChannel(id);  // after this the effect is not called again
        Mix_UnregisterAllEffects(id);
        voices_[id].reset();
    }

    bool IsPlaying(VoiceId id) const override {
        const Voice* v = Find(id);
        return v && !v->finished.load();
    }

    void SetPaused(bool paused) override {
        paused_ = paused;
        if (paused) {
            Mix_Pause(-1);
        } else {
            Mix_Resume(-1);
        }
    }

    void Collect() override {
        for (int ch = 0; ch < kChannels; ++ch)
            if (voices_[ch] && voices_[ch]->finished.load()) Stop(ch);
    }

private:
    static void Apply(Voice& v, const VoiceParams& p) {
        // std::clamp hands NaN straight through, so values that are not finite are replaced first.
        v.volume.store(std::isfinite(p.volume) ? std::clamp(p.volume, 0.0f, 1.0f) : 0.0f);
        v.pitch.store(std::isfinite(p.pitch) ? std::clamp(p.pitch, 0.05f, 8.0f) : 1.0f);
        v.pan.store(std::isfinite(p.pan) ? std::clamp(p.pan, -1.0f, 1.0f) : 0.0f);
        v.loop.store(p.loop);
    }
    Voice* Find(VoiceId id) const {
        return id >= 0 && id < kChannels ? voices_[id].get() : nullptr;
    }

    Mix_Chunk* carrier_;
    bool paused_ = false;
    std::vector<std::unique_ptr<Voice>> voices_;
};

}  // namespace

std::shared_ptr<AudioBackend> MixerAudio::Open(std::string* whyNot) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioBackend> {
        if (whyNot) *whyNot = why;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("no sound device: ") + SDL_GetError());
    if (Mix_OpenAudio(48000, AUDIO_F32SYS, 2, 1024) != 0) {
        const std::string why = std::string("no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may open with another format than the one asked for, so the real one is read
    // back; Render and LimitOutput can write only 32-bit float and 16-bit samples.
    Mix_QuerySpec(&rate, &format, &channels);
    if ((format != AUDIO_F32SYS && format != AUDIO_S16SYS) || channels < 1 || rate <= 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the sound device's sample format is not one the game can write");
    }
    // Has to be in place before an effect or the post-mix hook runs, since the audio thread reads
    // it there.
    g_device = {rate, format, channels};
    g_limiterGain = 1;
    Mix_AllocateChannels(kChannels);
    Mix_Chunk* carrier = Mix_QuickLoad_RAW(g_silence.data(), kCarrierBytes);
    if (!carrier) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(std::string("sound device: ") + Mix_GetError());
    }
    Mix_SetPostMix(LimitOutput, nullptr);
    return std::make_shared<MixerBackend>(carrier);
}

}  // namespace sd
