#pragma once
#include <cmath>
#include <string>
#include <vector>

namespace mediagen {

constexpr int kRate = 44100;  // samples per second of every generated clip

// A mono clip being made: samples in -1..1 at kRate.
struct Wave {
    std::vector<float> s;

    explicit Wave(double seconds = 0)
        : s(static_cast<size_t>(std::llround(seconds * kRate)), 0.0f) {}
    size_t Size() const { return s.size(); }
    static double Time(size_t i) { return static_cast<double>(i) / kRate; }
    // Adds `other` starting at `at` seconds, growing this clip when it runs past the end.
    void Mix(const Wave& other, double at, float gain = 1);
};

// Oscillators at phase p (cycles); 0 at phase 0 so that notes start without a click.
float Sine(double p);
float Triangle(double p);
float SoftSquare(double p);  // a square with its corners rounded off

// Attack-decay envelope: rises over `attack` seconds, then falls by e every `decay` seconds.
float Pluck(double t, double attack, double decay);

// One-pole filters, run in place.
void LowPass(Wave& w, double cutoffHz);
void HighPass(Wave& w, double cutoffHz);

// Scales to the given peak (0..1), or lower where the RMS level would pass `maxRms`; a silent
// clip stays silent.
void Normalise(Wave& w, float peak, float maxRms = 1);
// Short fades at both ends so a one-shot starts and stops at zero.
void FadeEnds(Wave& w, double fadeIn, double fadeOut);
// Makes a loop of `length` seconds from a clip rendered longer: the part past the end is
// crossfaded over the start, so the last sample runs on into the first.
void CrossfadeLoop(Wave& w, double length, double crossfade);
// A music loop of `length` seconds: what rings past the end is added onto the start.
void FoldTail(Wave& w, double length);

// 16-bit PCM mono WAV; throws naming the path when it cannot be written.
void WriteWav(const Wave& w, const std::string& path);
// Encodes a WAV file as Ogg Vorbis with sox (repeatable mode, so the bytes do not change).
void EncodeOgg(const std::string& wavPath, const std::string& oggPath);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(int midi);

}  // namespace mediagen
