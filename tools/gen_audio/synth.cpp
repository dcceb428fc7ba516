/*
 * Implements the noise source, oscillator, filters, envelopes, reverb and whole-buffer tools that
 * the sound generators build on. Noise, the filters and the reverb carry state from one call to
 * the next, so samples must be fed in order and separate signals need separate objects. The
 * envelopes depend on their arguments alone, and the buffer functions change their samples in
 * place.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>

// A state of zero would stay zero, which is why the constructor replaces it with 1. From 1 the
// first result is 270369.
uint32_t Noise::NextBits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Noise::White() { return Unit() * 2.0f - 1.0f; }

// Keeps the upper 24 bits, which a float holds exactly, so the largest result is 16777215/16777216
// and 1 is not reached.
float Noise::Unit() { return static_cast<float>(NextBits() >> 8) / 16777216.0f; }

// The limit must be above zero. The remainder favours low values very slightly when the limit does
// not divide the range evenly.
int Noise::Below(int limit) { return static_cast<int>(NextBits() % static_cast<uint32_t>(limit)); }

namespace {

constexpr int kTableSize = 4096;

// The entry past the end closes the cycle for the interpolation in FastSine.
const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) {
            t[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kTableSize));
        }
        return t;
    }();
    return table;
}

}  // namespace

float FastSine(float phase) {
    // Taking the floor also wraps negative phases: -0.25 becomes 0.75.
    const float wrapped = phase - std::floor(phase);
    const float position = wrapped * kTableSize;
    // A tiny negative phase can round up to exactly 1, so the index is held to the last interval.
    const int index = std::min(static_cast<int>(position), kTableSize - 1);
    const float frac = position - static_cast<float>(index);
    const auto& table = SineTable();
    return table[index] + (table[index + 1] - table[index]) * frac;
}

// At 1500 Hz the factor is about 0.19. The stored output is left alone, so the cutoff can move
// while a signal runs.
void OnePole::SetCutoff(float hz) { a_ = 1.0f - std::exp(-kTwoPi * hz / kSampleRate); }

float OnePole::Run(float in) {
    z_ += a_ * (in - z_);
    return z_;
}

// Dividing by a0 here spares Run the division. The delay values are kept, so retuning does not
// restart the filter.
void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::LowPass(float hz, float q) {
    const float w = kTwoPi * hz / kSampleRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    // At zero frequency the gain is 2(1 - c) / (2 - 2c), which is 1.
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::HighPass(float hz, float q) {
    const float w = kTwoPi * hz / kSampleRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    // The three input coefficients add up to zero, so a constant offset is removed.
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::BandPass(float hz, float q) {
    const float w = kTwoPi * hz / kSampleRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::Run(float in) {
    const float out = b0_ * in + z1_;
    // Must come before the next line, as it needs the z2_ of the previous sample.
    z1_ = b1_ * in - a1_ * out + z2_;
    z2_ = b2_ * in - a2_ * out;
    return out;
}

float HitEnvelope(float t, float attack, float decay) {
    if (t < 0) return 0;
    // With an attack of zero this line is not reached, so there is no division by zero.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float SmoothStep(float t, float start, float end) {
    // Testing both ends first also covers start equal to end, which becomes a plain step.
    if (t <= start) return 0;
    if (t >= end) return 1;
    return 0.5f - 0.5f * std::cos(kPi * (t - start) / (end - start));
}

namespace {

// Delay lengths in samples at 44.1 kHz, mutually prime so echoes do not pile up.
constexpr std::array<int, 8> kCombDelays = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};
constexpr std::array<int, 4> kPassDelays = {225, 556, 441, 341};
// The right-hand lines are 23 samples longer, about half a millisecond, so the two sides drift
// apart.
constexpr int kStereoSpread = 23;

}  // namespace

Reverb::Reverb(float roomSize, float damping) : feedback_(roomSize), damping_(damping) {
    for (int d : kCombDelays) {
        combsLeft_.push_back(Comb{std::vector<float>(d, 0.0f)});
        combsRight_.push_back(Comb{std::vector<float>(d + kStereoSpread, 0.0f)});
    }
    for (int d : kPassDelays) {
        passLeft_.push_back(AllPass{std::vector<float>(d, 0.0f)});
        passRight_.push_back(AllPass{std::vector<float>(d + kStereoSpread, 0.0f)});
    }
}

float Reverb::RunComb(Comb& c, float in) {
    const float out = c.line[c.pos];
    // Smooths what is fed back, so high frequencies die faster than low ones. The feedback must
    // stay below 1 for the echoes to fade.
    c.store = out * (1.0f - damping_) + c.store * damping_;
    c.line[c.pos] = in + c.store * feedback_;
    if (++c.pos == c.line.size()) c.pos = 0;
    return out;
}

float Reverb::RunAllPass(AllPass& a, float in) {
    const float delayed = a.line[a.pos];
    const float out = delayed - in;
    a.line[a.pos] = in + delayed * 0.5f;
    if (++a.pos == a.line.size()) a.pos = 0;
    return out;
}

void Reverb::Run(float in, float& left, float& right) {
    // A steady input of 1 builds up to 1 / (1 - 0.88), about 8.3, in each comb at a room size of
    // 0.88; eight combs times 0.015 bring that back to about 1.
    const float scaled = in * 0.015f;
    float l = 0, r = 0;
    for (size_t i = 0; i < combsLeft_.size(); ++i) {
        l += RunComb(combsLeft_[i], scaled);
        r += RunComb(combsRight_[i], scaled);
    }
    for (size_t i = 0; i < passLeft_.size(); ++i) {
        // Each stage takes the output of the one before, unlike the combs, which share one input.
        l = RunAllPass(passLeft_[i], l);
        r = RunAllPass(passRight_[i], r);
    }
    left = l;
    right = r;
}

void Normalise(Samples& samples, float peak) {
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    // Silence is left as it is, which also avoids dividing by zero.
    if (largest <= 0) return;
    const float scale = peak / largest;
    for (float& s : samples) s *= scale;
}

void Normalise(Samples& left, Samples& right, float peak) {
    float largest = 0;
    for (float s : left) largest = std::max(largest, std::fabs(s));
    for (float s : right) largest = std::max(largest, std::fabs(s));
    if (largest <= 0) return;
    // A shared scale, so the quieter channel stays quieter.
    const float scale = peak / largest;
    for (float& s : left) s *= scale;
    for (float& s : right) s *= scale;
}

void FadeEdges(Samples& samples, float seconds) {
    // Held to half the buffer so that the two fades cannot overlap. An empty buffer gives n = 0
    // and skips the loop.
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * kSampleRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

void MakeLoop(Samples& samples, float overlap) {
    // Three seconds with half a second of overlap give n = 22050 and keep = 110250. With n at most
    // half the buffer, the tail being read has not been overwritten by the blend.
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(overlap * kSampleRate));
    const size_t keep = samples.size() - n;
    for (size_t i = 0; i < n; ++i) {
        // Equal-power blend: the tail fades out as the head fades in.
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float in = std::sin(0.5f * kPi * t);
        const float out = std::cos(0.5f * kPi * t);
        // At i = 0 the result is purely the sample at keep, which originally followed the new last
        // sample, so the wrap continues without a jump.
        samples[i] = samples[i] * in + samples[keep + i] * out;
    }
    samples.resize(keep);
}
