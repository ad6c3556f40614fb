/*
 * Builds sound clips as float samples, shapes them and writes them out. The oscillators and the
 * envelope are pure functions of phase or time that a caller evaluates per sample; the other steps
 * edit a Wave in place. Samples may pass 1 while clips are mixed, as nothing limits them until
 * Normalise scales them or WriteWav clamps them. WriteWav leaves a 16-bit file that EncodeOgg then
 * hands to sox, so the WAV has to exist first.
 */
#include "mediagen/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace mediagen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// WAV numbers are little-endian: 0x1234 goes out as 34 12, whatever the byte order of the machine.
void Put16(std::ofstream& out, uint16_t v) {
    char b[2] = {static_cast<char>(v & 255), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

void Wave::Mix(const Wave& other, double at, float gain) {
    // A negative start counts as 0, so the clip is moved to the start and not cut.
    size_t start = static_cast<size_t>(std::llround(std::max(0.0, at) * kRate));
    if (start + other.Size() > s.size()) s.resize(start + other.Size(), 0.0f);
    for (size_t i = 0; i < other.Size(); ++i) s[start + i] += other.s[i] * gain;
}

float Sine(double p) { return static_cast<float>(std::sin(kTau * p)); }

// Rises to 1 at a quarter cycle, falls through 0 at a half to -1 at three quarters, then climbs
// back to 0.
float Triangle(double p) {
    double f = p - std::floor(p);
    return static_cast<float>(f < 0.25 ? 4 * f : f < 0.75 ? 2 - 4 * f : 4 * f - 4);
}

float SoftSquare(double p) {
    // Dividing by tanh(3), the largest value the numerator reaches, brings the peak to exactly 1.
    return static_cast<float>(std::tanh(3 * std::sin(kTau * p)) / std::tanh(3.0));
}

float Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    // With an attack of 0 this branch is never taken, so there is no division by zero and the note
    // starts at full level.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

void LowPass(Wave& w, double cutoffHz) {
    const float a = static_cast<float>(1 - std::exp(-kTau * cutoffHz / kRate));
    float y = 0;
    // y carries the filter state from sample to sample: it moves the fraction a towards the input,
    // and the result replaces the sample.
    for (float& v : w.s) v = y += a * (v - y);
}

void HighPass(Wave& w, double cutoffHz) {
    const float a = static_cast<float>(1 - std::exp(-kTau * cutoffHz / kRate));
    float low = 0;
    for (float& v : w.s) {
        low += a * (v - low);
        // What the low-pass follows is taken away, leaving the faster changes.
        v -= low;
    }
}

void Normalise(Wave& w, float peak, float maxRms) {
    float most = 0;
    double power = 0;
    for (float v : w.s) {
        most = std::max(most, std::abs(v));
        power += static_cast<double>(v) * v;
    }
    // Silent and empty clips leave here, before the divisions by the peak and the RMS.
    if (most <= 0) return;
    const float rms = static_cast<float>(std::sqrt(power / w.Size()));
    // The smaller gain wins. With peak 0.9, maxRms 0.2, a loudest sample of 0.5 and an RMS of
    // 0.25, the choice is between 1.8 and 0.8, so 0.8 is used.
    const float gain = std::min(peak / most, maxRms / rms);
    for (float& v : w.s) v *= gain;
}

void FadeEnds(Wave& w, double fadeIn, double fadeOut) {
    size_t in = std::min(w.Size(), static_cast<size_t>(fadeIn * kRate));
    size_t out = std::min(w.Size(), static_cast<size_t>(fadeOut * kRate));
    for (size_t i = 0; i < in; ++i) w.s[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) w.s[w.Size() - 1 - i] *= static_cast<float>(i) / out;
}

void CrossfadeLoop(Wave& w, double length, double crossfade) {
    size_t n = static_cast<size_t>(std::llround(length * kRate)),
           x = static_cast<size_t>(std::llround(crossfade * kRate));
    if (w.Size() < n + x)
        throw std::logic_error("loop source shorter than the loop and its crossfade");
    // At i = 0 the weights are 0 and 1, so the first sample becomes s[n], the one that followed
    // s[n - 1] in the source.
    for (size_t i = 0; i < x; ++i) {
        // Equal-power weights keep the level steady through the blend of unrelated noise.
        double t = static_cast<double>(i) / x;
        w.s[i] = static_cast<float>(w.s[i] * std::sin(t * kTau / 4) +
                                    w.s[n + i] * std::cos(t * kTau / 4));
    }
    w.s.resize(n);
}

void FoldTail(Wave& w, double length) {
    size_t n = static_cast<size_t>(std::llround(length * kRate));
    // A tail longer than the loop wraps round again: with n = 100, sample 250 is added to sample
    // 50. The length must therefore round to at least one sample.
    for (size_t i = n; i < w.Size(); ++i) w.s[i % n] += w.s[i];
    w.s.resize(n);
}

void WriteWav(const Wave& w, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path);
    const uint32_t bytes = static_cast<uint32_t>(w.Size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36.
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    for (float v : w.s) {
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    // Writes are buffered, so a full disk may first show at this flush.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void EncodeOgg(const std::string& wavPath, const std::string& oggPath) {
    // -R: repeatable, so the stream serial number and dither do not change between runs.
    std::vector<std::string> args = {"sox", "-R", "-q", wavPath, "-C", "3", oggPath};
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay unchanged until the spawn. No shell is
    // involved, so spaces in paths need no quoting.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot run sox to encode " + oggPath +
                                 " (is the sox package installed?)");
    }
    int status = 0;
    // A sox killed by a signal has no exit code and counts as failed too.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("sox failed to encode " + oggPath);
    }
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

}  // namespace mediagen
