// The two music loops, composed here as note lists and synthesised: a calm one for the menus
// and a brighter, faster one for driving. Both are in C major on friendly four-chord turns,
// loop seamlessly (notes ringing past the end carry on at the start) and sit well below the
// effects. Written as Ogg Vorbis to keep them small.
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "mediagen/Noise.h"
#include "mediagen/Sink.h"
#include "mediagen/Wave.h"

namespace mediagen {
namespace {

constexpr float kMusicPeak = 0.5f;  // -6 dBFS, under the effects' -1 dBFS
// As a level this is -20 dBFS; it goes to Normalise together with the peak.
constexpr float kMusicRms = 0.1f;

// Render reads tones 0, 1 and 2 by index, so a chord needs at least three of them.
struct Chord {
    int bass;                // MIDI note of the root, low
    std::vector<int> tones;  // MIDI notes of the chord, middle register
};

// Songs hold pointers to these, so they have to outlive every Song. The tones are voiced to stay
// between 57 and 67, which keeps the steps from chord to chord small.
const Chord kC{36, {60, 64, 67}}, kAm{45, {57, 60, 64}}, kF{41, {57, 60, 65}}, kG{43, {59, 62, 67}},
    kEm{40, {59, 64, 67}};

// Times are in beats, so a melody does not depend on the tempo; Render turns them into seconds.
struct Note {
    double beat;    // start, in beats from the loop's start
    double length;  // beats
    int midi;
};

// Gate envelope: linear attack, fall towards `sustain` by e every `decay` s, linear release.
float Gate(double t, double held, double attack, double decay, float sustain, double release) {
    if (t < 0) return 0;
    // With attack 0.005, decay 0.25 and sustain 0.5, the level peaks at 1 and is 0.5 + 0.5 / e,
    // about 0.68, at t = 0.255.
    float level =
        t < attack ? static_cast<float>(t / attack)
                   : sustain + (1 - sustain) * static_cast<float>(std::exp(-(t - attack) / decay));
    // The release scales whatever level the note has at that moment, and past its end the result
    // is held at 0 so that it cannot turn negative.
    if (t > held) {
        double r = (t - held) / release;
        level *= r >= 1 ? 0.0f : static_cast<float>(1 - r);
    }
    return level;
}

enum class Voice { Bass, Pad, Pluck, Lead };

// Builds the note in a buffer of its own, then adds it to the track at `start`. `seconds` is the
// time the note is held; its release rings on after that.
void Play(Wave& track, Voice voice, double start, double seconds, int midi, float gain) {
    struct Shape {
        double attack, decay;
        float sustain;
        double release;
    };
    // The pluck has a sustain of 0, so it dies away even while held. The pad swells in over 0.35 s
    // and takes 0.5 s to fade, which blends one chord into the next.
    const Shape shape = voice == Voice::Bass    ? Shape{0.005, 0.25, 0.5f, 0.04}
                        : voice == Voice::Pad   ? Shape{0.35, 1.0, 0.8f, 0.5}
                        : voice == Voice::Pluck ? Shape{0.003, 0.14, 0.0f, 0.05}
                                                : Shape{0.02, 0.4, 0.7f, 0.12};
    const double hz = NoteHz(midi);
    // The release needs room of its own here, or the note would break off with a click.
    Wave n(seconds + shape.release);
    for (size_t i = 0; i < n.Size(); ++i) {
        double t = Wave::Time(i);
        float env = Gate(t, seconds, shape.attack, shape.decay, shape.sustain, shape.release);
        float v = 0;
        switch (voice) {
            case Voice::Bass:
                // The oscillators take a phase in cycles, so t * hz is the note itself and t * hz
                // * 2 the octave above it.
                v = Triangle(t * hz) + 0.4f * Sine(t * hz * 2);
                break;
            case Voice::Pad:
                // Two triangles 0.3% below and above the pitch drift against each other and give a
                // slow shimmer. The weights 1 + 1 + 0.5 add up to 2.5, hence the divisor.
                v = (Triangle(t * hz * 0.997) + Triangle(t * hz * 1.003) +
                     0.5f * Sine(t * hz * 2)) /
                    2.5f;
                break;
            case Voice::Pluck:
                v = 0.6f * SoftSquare(t * hz) + 0.4f * Sine(t * hz * 2);
                break;
            case Voice::Lead: {
                double vibrato = 0.004 * std::sin(t * 2 * 3.14159265 * 5.5) * std::min(1.0, t * 2);
                v = Triangle(t * hz * (1 + vibrato)) + 0.3f * Sine(t * hz * 2 * (1 + vibrato));
                break;
            }
        }
        n.s[i] = env * v;
    }
    track.Mix(n, start, gain);
}

enum class Drum { Kick, Snare, Hat };

// `rng` is shared and moves on with every noise sample, so repeated snares and hats differ
// slightly. The kick draws nothing from it.
void Hit(Wave& track, Drum drum, double start, float gain, Random& rng) {
    Wave n(drum == Drum::Kick ? 0.3 : drum == Drum::Snare ? 0.2 : 0.06);
    double phase = 0;
    for (size_t i = 0; i < n.Size(); ++i) {
        double t = Wave::Time(i);
        switch (drum) {
            case Drum::Kick:
                // The pitch falls from 155 Hz towards 45 Hz, so the phase is summed sample by
                // sample; after 1/30 s the frequency is 45 + 110 / e, about 85 Hz.
                phase += (45 + 110 * std::exp(-t * 30)) / kRate;
                n.s[i] = Gate(t, 0.3, 0.002, 0.12, 0, 0.01) * Sine(phase);
                break;
            case Drum::Snare:
                n.s[i] = Gate(t, 0.2, 0.001, 0.06, 0, 0.01) *
                         (0.7f * rng.Signed() + 0.5f * Sine(t * 190));
                break;
            case Drum::Hat:
                n.s[i] = Gate(t, 0.06, 0.001, 0.015, 0, 0.01) * rng.Signed();
                break;
        }
    }
    // Filtering happens on the single hit, before it joins the drum track, so the kick in the same
    // track keeps its low end.
    if (drum == Drum::Hat) HighPass(n, 6000);
    if (drum == Drum::Snare) HighPass(n, 400);
    track.Mix(n, start, gain);
}

// The number of bars sets the length of the loop, and the name becomes the name of the output
// file.
struct Song {
    const char* name;
    double bpm;
    std::vector<const Chord*> bars;  // one chord a bar, four beats a bar
    std::vector<Note> melody;
    bool drive;  // the driving groove, else the calm menu groove
};

Wave Render(const Song& song) {
    const double beat = 60.0 / song.bpm;
    // The menu song at 96 bpm has beats of 0.625 s, so its 16 bars last 40 s.
    const double length = song.bars.size() * 4 * beat;
    // One track for each part, because they are filtered with different cutoffs before being
    // mixed.
    Wave bass(length), pad(length), pluck(length), lead(length), drums(length);
    // Fixed seeds make the noise the same on every run. Adding or moving a snare or hat changes
    // the noise of the hits after it.
    Random rng(song.drive ? 77 : 55);
    for (size_t b = 0; b < song.bars.size(); ++b) {
        const Chord& c = *song.bars[b];
        const double bar = b * 4 * beat;
        // The chord lets go 0.05 s before the bar ends, and its release then overlaps the swell of
        // the next one.
        for (int tone : c.tones)
            Play(pad, Voice::Pad, bar, 4 * beat - 0.05, tone, song.drive ? 0.18f : 0.3f);
        if (song.drive) {
            // Driving: eighth-note bass with octave jumps, arpeggio in eighths, four on the floor.
            for (int e = 0; e < 8; ++e) {
                // Odd eighths jump up 12 semitones, one octave.
                Play(bass, Voice::Bass, bar + e * beat / 2, beat / 2 - 0.03,
                     c.bass + (e % 2 ? 12 : 0), 0.5f);
                // The index runs 0, 1, 2, 1, 1, 2, 0, 1 over the bar and so stays within three
                // tones; + 12 lifts it an octave above the pad.
                Play(pluck, Voice::Pluck, bar + e * beat / 2, beat / 2,
                     c.tones[(e % 4 == 3) ? 1 : e % 3] + 12, 0.22f);
                Hit(drums, Drum::Hat, bar + e * beat / 2, e % 2 ? 0.12f : 0.07f, rng);
            }
            for (int q = 0; q < 4; ++q) {
                Hit(drums, Drum::Kick, bar + q * beat, 0.8f, rng);
                // Odd q are the second and fourth beats, the usual place for a snare.
                if (q % 2) Hit(drums, Drum::Snare, bar + q * beat, 0.32f, rng);
            }
        } else {
            // Menu: half-note bass, a rolling arpeggio, a soft kick and off-beat shaker.
            Play(bass, Voice::Bass, bar, 2 * beat - 0.05, c.bass, 0.45f);
            // The second half of the bar plays the fifth, 7 semitones above the root: 43 over the
            // C chord's 36.
            Play(bass, Voice::Bass, bar + 2 * beat, 2 * beat - 0.05, c.bass + 7, 0.35f);
            const int order[] = {0, 1, 2, 1, 0, 1, 2, 1};
            for (int e = 0; e < 8; ++e) {
                Play(pluck, Voice::Pluck, bar + e * beat / 2, beat / 2, c.tones[order[e]] + 12,
                     0.16f);
                // Odd eighths fall between the beats, so the shaker never lands on one.
                if (e % 2) Hit(drums, Drum::Hat, bar + e * beat / 2, 0.05f, rng);
            }
            Hit(drums, Drum::Kick, bar, 0.45f, rng);
            Hit(drums, Drum::Kick, bar + 2 * beat, 0.3f, rng);
        }
    }
    for (const Note& n : song.melody) {
        // The 0.04 s taken off is shorter than the lead's 0.12 s release, so neighbouring notes
        // still join up. A note must last longer than 0.04 s at the song's tempo.
        Play(lead, Voice::Lead, n.beat * beat, n.length * beat - 0.04, n.midi,
             song.drive ? 0.3f : 0.28f);
    }
    // The drums get no low-pass, which would dull the hats.
    LowPass(pad, 1800);
    LowPass(pluck, song.drive ? 3500 : 2400);
    LowPass(bass, 700);
    LowPass(lead, 3000);
    Wave mix(length);
    mix.Mix(bass, 0);
    mix.Mix(pad, 0);
    mix.Mix(pluck, 0);
    mix.Mix(lead, 0);
    mix.Mix(drums, 0);
    HighPass(mix, 30);
    // The last pad chord rings about 0.45 s past the end, and this carries it over to the start of
    // the loop. It must come after the parts are mixed, and before Normalise, since the added tail
    // can raise the peaks there.
    FoldTail(mix, length);
    Normalise(mix, kMusicPeak, kMusicRms);
    return mix;
}

// A melody from (bar, beat in bar, length in beats, note) rows.
std::vector<Note> Melody(std::initializer_list<std::array<double, 4>> rows) {
    std::vector<Note> out;
    // Bars count from 0 and have four beats: the row {4, 3.5, 0.5, 83} becomes a note at beat
    // 19.5, half a beat long.
    for (const auto& r : rows) out.push_back({r[0] * 4 + r[1], r[2], static_cast<int>(r[3])});
    return out;
}

std::vector<Song> Songs() {
    // The melody enters at bar 8, 20 s in, so the first half of the loop is accompaniment alone.
    Song menu{"MenuMusic",
              96,
              {&kC, &kAm, &kF, &kG, &kC, &kAm, &kF, &kG, &kF, &kG, &kEm, &kAm, &kF, &kG, &kC, &kC},
              Melody({{8, 0, 2, 69},
                      {8, 2, 2, 72},
                      {9, 0, 2, 71},
                      {9, 2, 2, 74},
                      {10, 0, 1, 67},
                      {10, 1, 1, 71},
                      {10, 2, 2, 76},
                      {11, 0, 3, 72},
                      {11, 3, 1, 71},
                      {12, 0, 1, 69},
                      {12, 1, 1, 72},
                      {12, 2, 2, 77},
                      {13, 0, 2, 74},
                      {13, 2, 2, 71},
                      {14, 0, 4, 72},
                      {15, 0, 2, 76},
                      {15, 2, 2, 67}}),
              false};
    // Here the lead enters at bar 4, about 7.7 s in at 124 bpm.
    Song drive{"DriveMusic",
               124,
               {&kC, &kG, &kAm, &kF, &kC, &kG, &kAm, &kF, &kC, &kG, &kAm, &kF, &kC, &kG, &kAm, &kF},
               Melody({{4, 0, 1, 76},     {4, 1, 1, 79},    {4, 2, 1.5, 84},    {4, 3.5, 0.5, 83},
                       {5, 0, 1, 86},     {5, 1, 1, 83},    {5, 2, 2, 79},      {6, 0, 1, 84},
                       {6, 1, 1, 81},     {6, 2, 1.5, 76},  {6, 3.5, 0.5, 79},  {7, 0, 1, 77},
                       {7, 1, 1, 81},     {7, 2, 2, 84},    {8, 0, 1, 88},      {8, 1, 0.5, 86},
                       {8, 1.5, 0.5, 84}, {8, 2, 2, 79},    {9, 0, 1, 83},      {9, 1, 1, 86},
                       {9, 2, 2, 91},     {10, 0, 1, 88},   {10, 1, 1, 84},     {10, 2, 2, 81},
                       {11, 0, 1, 77},    {11, 1, 1, 81},   {11, 2, 2, 84},     {12, 0, 1, 76},
                       {12, 1, 1, 79},    {12, 2, 1.5, 84}, {12, 3.5, 0.5, 83}, {13, 0, 1, 86},
                       {13, 1, 1, 83},    {13, 2, 2, 79},   {14, 0, 1, 84},     {14, 1, 1, 88},
                       {14, 2, 2, 86},    {15, 0, 4, 84}}),
               true};
    return {menu, drive};
}

}  // namespace

void MakeMusic(Sink& sink) {
    namespace fs = std::filesystem;
    // The WAV is only a step on the way to the Ogg file; it goes to a private temp folder.
    std::string pattern = (fs::temp_directory_path() / "mediagen-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's in `pattern`, so the path
    // can only be taken from the string afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temp folder for the music");
    const fs::path temp = pattern;
    // No object owns the folder, so it is removed by hand on both ways out; the catch passes the
    // original exception on.
    try {
        for (const Song& song : Songs()) {
            Wave w = Render(song);
            std::string wav = (temp / (std::string(song.name) + ".wav")).string();
            // The encoder reads this file, so it must be written first.
            WriteWav(w, wav);
            EncodeOgg(wav, sink.Path(std::string("Audio/") + song.name + ".ogg"));
        }
    } catch (...) {
        fs::remove_all(temp);
        throw;
    }
    fs::remove_all(temp);
}

}  // namespace mediagen
