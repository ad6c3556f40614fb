// Sound effects, synthesised. Loops (engine, skid) are seamless; one-shots start and end at
// zero. Effects peak at -1 dBFS with their loudness capped; the music stays well below them.
#include <cmath>
#include <string>

#include "mediagen/Noise.h"
#include "mediagen/Sink.h"
#include "mediagen/Wave.h"

namespace mediagen {
namespace {

constexpr float kEffectPeak = 0.89f;  // -1 dBFS
constexpr float kEffectRms = 0.2f;    // loudness cap, so dense sounds do not stand out

void Save(Sink& sink, const char* name, Wave& w) {
    Normalise(w, kEffectPeak, kEffectRms);
    WriteWav(w, sink.Path(std::string("Audio/") + name + ".wav"));
}

// Idle engine: 40 firings a second, each a damped knock through the exhaust's two
// resonances, over a low rumble. Pitch-shifting this one loop follows the engine speed.
Wave EngineLoop() {
    const double loop = 1.0, crossfade = 0.15;  // seconds
    const double firing = 40;                   // Hz; whole cycles per loop
    Wave w(loop + crossfade + 0.2);
    Random rng(101);
    for (size_t i = 0; i < w.Size(); ++i) {
        double t = Wave::Time(i);
        double since = std::fmod(t, 1 / firing);
        int k = static_cast<int>(t * firing);
        float accent = 0.8f + 0.2f * HashUnit(k % 4, 0, 7);  // the four cylinders differ a little
        float knock = accent * static_cast<float>(std::exp(-since * 90));
        w.s[i] = knock * (0.8f * Sine(since * 110) + 0.35f * Sine(since * 270)) +
                 0.35f * Sine(t * firing) + 0.15f * Sine(t * firing * 2) + 0.05f * rng.Signed();
    }
    LowPass(w, 1400);
    HighPass(w, 25);
    CrossfadeLoop(w, loop, crossfade);
    return w;
}

// Tyre skid: a squeal with a slow wobble over band-limited hiss.
Wave SkidLoop() {
    const double loop = 1.0, crossfade = 0.2;
    Wave w(loop + crossfade);
    Random rng(202);
    double phase = 0;
    for (size_t i = 0; i < w.Size(); ++i) {
        double t = Wave::Time(i);
        double hz =
            820 + 40 * std::sin(t * 2 * 3.14159265 * 3) + 15 * std::sin(t * 2 * 3.14159265 * 11);
        phase += hz / kRate;
        float grit = 0.6f + 0.4f * static_cast<float>(std::sin(t * 2 * 3.14159265 * 17));
        w.s[i] = 0.5f * Sine(phase) + 0.18f * Sine(phase * 2.01) + 0.35f * grit * rng.Signed();
    }
    HighPass(w, 500);
    LowPass(w, 4500);
    CrossfadeLoop(w, loop, crossfade);
    return w;
}

// A counted hit: a short low thud that drops in pitch, with a dull knock on top.
Wave Thump() {
    Wave w(0.4);
    Random rng(303);
    double phase = 0;
    for (size_t i = 0; i < w.Size(); ++i) {
        double t = Wave::Time(i);
        phase += (48 + 90 * std::exp(-t * 25)) / kRate;
        w.s[i] = Pluck(t, 0.002, 0.09) * Sine(phase) + 0.4f * Pluck(t, 0.001, 0.02) * rng.Signed();
    }
    LowPass(w, 900);
    FadeEnds(w, 0.001, 0.05);
    return w;
}

// A breakable crate giving way: a crack, splintering grains and a soft thud.
Wave Crash() {
    Wave w(0.9);
    Random rng(404);
    Wave crack(0.08);
    for (size_t i = 0; i < crack.Size(); ++i)
        crack.s[i] = Pluck(Wave::Time(i), 0.0005, 0.012) * rng.Signed();
    HighPass(crack, 700);
    w.Mix(crack, 0.0, 1.0f);
    for (int g = 0; g < 24; ++g) {
        Wave grain(0.05);
        double hz = rng.Range(900, 2600);
        for (size_t i = 0; i < grain.Size(); ++i) {
            double t = Wave::Time(i);
            grain.s[i] = Pluck(t, 0.0008, 0.008) * (0.6f * Sine(t * hz) + 0.4f * rng.Signed());
        }
        w.Mix(grain, 0.02 + rng.Range(0, 0.55) * rng.Unit(), rng.Range(0.2f, 0.55f));
    }
    Wave thud = Thump();
    w.Mix(thud, 0.0, 0.6f);
    LowPass(w, 7000);
    FadeEnds(w, 0.001, 0.1);
    return w;
}

// A bell-like note: sine with a little octave and twelfth, struck.
Wave Bell(int midi, double seconds, double decay) {
    Wave w(seconds);
    double hz = NoteHz(midi);
    for (size_t i = 0; i < w.Size(); ++i) {
        double t = Wave::Time(i);
        w.s[i] = Pluck(t, 0.004, decay) *
                     (Sine(t * hz) + 0.3f * Sine(t * hz * 2) + 0.1f * Sine(t * hz * 3)) +
                 0.12f * Pluck(t, 0.002, decay / 6) * Sine(t * hz * 4.2);
    }
    return w;
}

// Finish: a rising major arpeggio landing on a held chord.
Wave Finish() {
    Wave w(1.8);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) w.Mix(Bell(notes[i], 0.6, 0.18), i * 0.11, 0.55f);
    for (int n : {72, 76, 79, 84}) w.Mix(Bell(n, 1.3, 0.45), 0.46, 0.3f);
    FadeEnds(w, 0.001, 0.25);
    return w;
}

// Failure: a soft falling "wah-wah", the last note bending down.
Wave Failure() {
    Wave w(1.4);
    const int notes[] = {67, 63, 60};  // G4 E-flat4 C4
    for (int k = 0; k < 3; ++k) {
        bool last = k == 2;
        Wave n(last ? 0.8 : 0.32);
        double phase = 0;
        for (size_t i = 0; i < n.Size(); ++i) {
            double t = Wave::Time(i);
            double hz = NoteHz(notes[k]) * (last ? std::pow(2.0, -t * 0.35) : 1.0);
            phase += hz / kRate;
            float env = Pluck(t, 0.02, last ? 0.35 : 0.18);
            float wah = 0.55f + 0.45f * static_cast<float>(std::sin(std::min(t * 9, 3.14159)));
            n.s[i] = env * (wah * SoftSquare(phase) * 0.5f + 0.5f * Triangle(phase));
        }
        LowPass(n, 1800);
        w.Mix(n, k * 0.3);
    }
    FadeEnds(w, 0.001, 0.2);
    return w;
}

// Unlock: a click and two rising chimes.
Wave Unlock() {
    Wave w(0.9);
    Random rng(505);
    Wave click(0.02);
    for (size_t i = 0; i < click.Size(); ++i)
        click.s[i] = Pluck(Wave::Time(i), 0.0003, 0.003) * rng.Signed();
    HighPass(click, 1500);
    w.Mix(click, 0.0, 0.5f);
    w.Mix(Bell(79, 0.5, 0.12), 0.05, 0.5f);   // G5
    w.Mix(Bell(86, 0.8, 0.25), 0.16, 0.55f);  // D6
    FadeEnds(w, 0.001, 0.15);
    return w;
}

// Reward: a coin's bright two-note ping with a sparkle.
Wave Reward() {
    Wave w(1.0);
    Random rng(606);
    w.Mix(Bell(83, 0.2, 0.05), 0.0, 0.5f);  // B5
    w.Mix(Bell(88, 0.9, 0.3), 0.08, 0.6f);  // E6
    for (int g = 0; g < 8; ++g)
        w.Mix(Bell(91 + static_cast<int>(rng.Range(0, 8)), 0.2, 0.04), 0.15 + g * 0.06, 0.12f);
    FadeEnds(w, 0.001, 0.2);
    return w;
}

// Button tap: a short, soft wooden tock, quieter than the game's effects.
Wave Tap() {
    Wave w(0.07);
    Random rng(707);
    double phase = 0;
    for (size_t i = 0; i < w.Size(); ++i) {
        double t = Wave::Time(i);
        phase += (1500 - 500 * std::min(1.0, t * 40)) / kRate;
        w.s[i] = Pluck(t, 0.0008, 0.012) * (Sine(phase) + 0.15f * rng.Signed());
    }
    LowPass(w, 5000);
    FadeEnds(w, 0.0005, 0.02);
    return w;
}

}  // namespace

void MakeSounds(Sink& sink) {
    Wave engine = EngineLoop(), skid = SkidLoop(), thump = Thump(), crash = Crash();
    Wave finish = Finish(), failure = Failure(), unlock = Unlock(), reward = Reward();
    Save(sink, "EngineLoop", engine);
    Save(sink, "TyreSkid", skid);
    Save(sink, "CollisionThump", thump);
    Save(sink, "BreakableCrash", crash);
    Save(sink, "FinishJingle", finish);
    Save(sink, "Failure", failure);
    Save(sink, "Unlock", unlock);
    Save(sink, "Reward", reward);
    Wave tap = Tap();
    Normalise(tap, 0.6f);
    WriteWav(tap, sink.Path("Audio/ButtonTap.wav"));
}

}  // namespace mediagen
