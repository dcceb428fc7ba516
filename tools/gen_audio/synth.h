// Small building blocks for synthesising sounds sample by sample: a seeded
// noise source, oscillators, filters, envelopes and a reverb. Everything is
// plain arithmetic on floats, so the same build always writes the same files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSampleRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

using Samples = std::vector<float>;

// xorshift32: our own generator, because the standard distributions may
// differ between library versions and the output must not.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    uint32_t NextBits();
    float White();         // uniform in [-1, 1)
    float Unit();          // uniform in [0, 1)
    int Below(int limit);  // uniform in [0, limit)

private:
    uint32_t state_;
};

// A sine read from a table: cheap enough for the many voices of the music.
float FastSine(float phase);  // phase in cycles, any value

// One-pole low-pass: gentle, cheap smoothing of noise and control signals.
class OnePole {
public:
    void SetCutoff(float hz);
    float Run(float in);

private:
    float a_ = 1.0f;
    float z_ = 0.0f;
};

// A biquad in the usual cookbook forms.
class Biquad {
public:
    void LowPass(float hz, float q);
    void HighPass(float hz, float q);
    void BandPass(float hz, float q);  // unit gain at the centre
    float Run(float in);

private:
    void Set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

// Attack-then-exponential-decay envelope value at time t (seconds).
float HitEnvelope(float t, float attack, float decay);
// Smooth 0..1 ramp (raised cosine) over [start, end].
float SmoothStep(float t, float start, float end);

// A Schroeder-style stereo reverb: parallel combs into series all-passes,
// with slightly different delays per side for width.
class Reverb {
public:
    Reverb(float roomSize, float damping);
    void Run(float in, float& left, float& right);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
    };
    float RunComb(Comb& c, float in);
    static float RunAllPass(AllPass& a, float in);

    std::vector<Comb> combsLeft_, combsRight_;
    std::vector<AllPass> passLeft_, passRight_;
    float feedback_;
    float damping_;
};

// Scales the samples so that the largest magnitude becomes peak.
void Normalise(Samples& samples, float peak);
void Normalise(Samples& left, Samples& right, float peak);
// Short fades at both ends, so no file starts or ends with a click.
void FadeEdges(Samples& samples, float seconds);
// Makes a buffer loop seamlessly: its last `overlap` seconds are blended into
// its start and then dropped.
void MakeLoop(Samples& samples, float overlap);
