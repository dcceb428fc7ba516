/*
 * Turns a TrackPlan into two channels of finished music. RenderTrack clears both buffers, then the
 * Add functions mix their layers into them in place, so each layer adds to what is already there;
 * reverb, fade and normalisation follow on the sum. One Noise generator runs through the pads and
 * then the bells, so changing the number or order of draws in either changes the notes that
 * follow. The wind has a generator of its own.
 */
#include "music.h"

#include <array>
#include <cmath>

namespace {

// Truncates to whole frames: 2.5 seconds gives 110250. The product is a float, so above 16777216
// frames, about 380 seconds, it can no longer name each single frame. Negative times must not be
// passed, as the result is unsigned.
size_t Frames(float seconds) { return static_cast<size_t>(seconds * kSampleRate); }

// Envelopes and sweeps are updated once per this many samples.
constexpr size_t kControlBlock = 64;

// The phase in cycles of a tone of `hz` at sample i, kept exact over minutes.
float Cycle(double hz, size_t i) {
    // The division happens in double because the whole cycles pile up: a 73.4 Hz tone has passed
    // about 11000 cycles after 150 seconds, where a float resolves only 1/1024 of a cycle.
    const double cycles = hz * static_cast<double>(i) / kSampleRate;
    return static_cast<float>(cycles - std::floor(cycles));
}

// Note 69 is 440 Hz and twelve notes double the frequency, so note 57 gives 220 Hz.
float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// Constant-power pan: -1 left, 0 centre, 1 right.
void PanGains(float pan, float& left, float& right) {
    // Maps -1..1 to a quarter turn, so the squares of the two gains add up to one. At the centre
    // both are about 0.707.
    const float angle = (pan + 1.0f) * kPi * 0.25f;
    left = std::cos(angle);
    right = std::sin(angle);
}

// One cycle of a soft saw (ten harmonics rolling off fast): warm, no buzz.
constexpr int kPadTableSize = 2048;

// Built on the first call. The extra last entry is the start of the next cycle, so PadWave can
// read index + 1 without wrapping.
const std::array<float, kPadTableSize + 1>& PadTable() {
    static const std::array<float, kPadTableSize + 1> table = [] {
        std::array<float, kPadTableSize + 1> t{};
        for (int i = 0; i <= kPadTableSize; ++i) {
            const double x = static_cast<double>(i) / kPadTableSize;
            double v = 0;
            // Harmonic n weighs 0.7^(n-1)/n: 1, 0.35, 0.163 and so on.
            for (int n = 1; n <= 10; ++n) v += std::pow(0.7, n - 1) / n * std::sin(2 * 3.14159265358979323846 * n * x);
            t[i] = static_cast<float>(v * 0.6);
        }
        return t;
    }();
    return table;
}

float PadWave(float phase) {
    const float position = (phase - std::floor(phase)) * kPadTableSize;
    // For a tiny negative phase the subtraction can round to exactly 1, which would put the index
    // one too far; the clamp then interpolates fully to the last entry.
    const int index = std::min(static_cast<int>(position), kPadTableSize - 1);
    const auto& table = PadTable();
    return table[index] + (table[index + 1] - table[index]) * (position - static_cast<float>(index));
}

// A held pad note: three slightly detuned voices spread across the stereo
// field, fading in and out over `fade` seconds and breathing slowly. The
// envelopes change slowly, so they are computed once per control block.
void AddPadNote(Samples& left, Samples& right, float start, float length, float fade, float hz, float level,
                Noise& rng) {
    // Offsets in hundredths of a semitone. At 220 Hz the voices run at about 219.1, 220 and 220.8
    // Hz and beat slowly against one another.
    constexpr std::array<float, 3> kCents = {-7.0f, 0.0f, 6.0f};
    constexpr std::array<float, 3> kPans = {-0.6f, 0.0f, 0.6f};
    const size_t first = Frames(start);
    // A note that outlasts the track is cut at the end of the buffer.
    const size_t last = std::min(left.size(), Frames(start + length));
    for (size_t v = 0; v < kCents.size(); ++v) {
        const float step = hz * std::pow(2.0f, kCents[v] / 1200.0f) / kSampleRate;
        float gl, gr;
        PanGains(kPans[v], gl, gr);
        // Random phases keep the voices from starting in step. Each voice takes three draws in
        // this order, nine per note.
        float phase = rng.Unit();
        const float lfoHz = 0.05f + 0.1f * rng.Unit();
        const float lfoPhase = rng.Unit();
        for (size_t block = first; block < last; block += kControlBlock) {
            const float t = static_cast<float>(block - first) / kSampleRate;
            // With a length of 19 and a fade of 5 seconds the note rises until 5, holds until 14
            // and is silent at 19.
            const float envelope = SmoothStep(t, 0, fade) * (1.0f - SmoothStep(t, length - fade, length));
            // The breathing moves the gain between half and full level.
            const float gain = level * envelope * (0.75f + 0.25f * FastSine(lfoPhase + lfoHz * t));
            const size_t end = std::min(last, block + kControlBlock);
            for (size_t i = block; i < end; ++i) {
                phase += step;
                // One subtraction is enough because the step stays below one cycle for pitches
                // under the sample rate.
                if (phase >= 1.0f) phase -= 1.0f;
                const float s = gain * PadWave(phase);
                left[i] += gl * s;
                right[i] += gr * s;
            }
        }
    }
}

// A soft bell: a sine with a little frequency modulation that dies away
// faster than the tone, so the strike is bright and the tail pure.
void AddBell(Samples& left, Samples& right, float start, float hz, float level, float pan) {
    float gl, gr;
    PanGains(pan, gl, gr);
    const size_t first = Frames(start);
    // After five seconds the envelope is down to about 3 percent, so the cut is small.
    const size_t last = std::min(left.size(), Frames(start + 5.0f));
    for (size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / kSampleRate;
        const float index = 1.2f * std::exp(-t / 0.6f);
        // The modulation depth is in radians, while FastSine takes cycles, hence the division by
        // kTwoPi.
        const float tone = FastSine(hz * t + index * FastSine(2.0f * hz * t) / kTwoPi);
        const float s = level * HitEnvelope(t, 0.006f, 1.4f) * tone;
        left[i] += gl * s;
        right[i] += gr * s;
    }
}

// The low root and its fifth under everything, swelling over half a minute.
void AddDrone(Samples& left, Samples& right, float hz, float level) {
    for (size_t i = 0; i < left.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Swings between 0.2 and 1 over 37 seconds.
        const float swell = 0.6f + 0.4f * FastSine(t / 37.0f);
        const float s =
            level * swell *
            (FastSine(Cycle(hz, i)) + 0.3f * FastSine(Cycle(2 * hz, i)) + 0.4f * FastSine(Cycle(1.5 * hz, i)));
        left[i] += s;
        right[i] += s;
    }
}

// A faint band of noise drifting in pitch and across the field: the hum of space.
void AddWind(Samples& left, Samples& right, uint32_t seed, float level) {
    Noise noise(seed);
    Biquad band;
    for (size_t i = 0; i < left.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Sample 0 starts a block, so the band is tuned before its first Run. Its centre moves
        // between 150 and 650 Hz.
        if (i % kControlBlock == 0) band.BandPass(400 + 250 * FastSine(t / 23.0f), 1.5f);
        float gl, gr;
        PanGains(0.7f * FastSine(t / 31.0f), gl, gr);
        const float s = level * band.Run(noise.White());
        left[i] += gl * s;
        right[i] += gr * s;
    }
}

void AddPads(const TrackPlan& plan, Samples& left, Samples& right, Noise& rng) {
    constexpr float kFade = 5.0f;
    // The pads get buffers of their own so that the low-pass below leaves other layers alone.
    Samples padLeft(left.size()), padRight(right.size());
    for (int k = 0;; ++k) {
        // For 150 seconds and 14-second chords the starts run from 0 to 140, eleven chords in all.
        // chordSeconds must be above zero, or the loop would not reach its end, and the chord list
        // must not be empty.
        const float start = k * plan.chordSeconds;
        if (start >= plan.seconds) break;
        const std::vector<int>& chord = plan.chords[k % plan.chords.size()];
        const float level = 0.5f / static_cast<float>(chord.size());
        for (int note : chord) {
            // The extra fade length makes a chord die away while the next one rises.
            AddPadNote(padLeft, padRight, start, plan.chordSeconds + kFade, kFade, NoteHz(static_cast<float>(note)),
                       level, rng);
        }
    }
    // A slowly opening and closing low-pass keeps the pads moving.
    OnePole l1, l2, r1, r2;
    for (size_t i = 0; i < left.size(); ++i) {
        if (i % kControlBlock == 0) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float cutoff = 1500 + 800 * FastSine(t / 41.0f);
            l1.SetCutoff(cutoff);
            l2.SetCutoff(cutoff);
            r1.SetCutoff(cutoff);
            r2.SetCutoff(cutoff);
        }
        // Two one-pole stages in series double the slope. Each stage holds its own state, so
        // channels must not share them.
        left[i] += l2.Run(l1.Run(padLeft[i]));
        right[i] += r2.Run(r1.Run(padRight[i]));
    }
}

void AddBells(const TrackPlan& plan, Samples& left, Samples& right, Noise& rng) {
    float t = 6.0f;
    // Stopping eight seconds early leaves room for a five-second bell and its answer 0.4 seconds
    // later.
    while (t < plan.seconds - 8.0f) {
        const size_t count = plan.bellNotes.size();
        const float hz = NoteHz(static_cast<float>(plan.bellNotes[rng.Below(static_cast<int>(count))]));
        const float pan = 0.6f * rng.White();
        AddBell(left, right, t, hz, 0.10f + 0.06f * rng.Unit(), pan);
        if (rng.Unit() < 0.3f) {
            // Now and then a second, quieter note answers the first.
            const float answer = NoteHz(static_cast<float>(plan.bellNotes[rng.Below(static_cast<int>(count))]));
            AddBell(left, right, t + 0.4f, answer, 0.06f, -pan);
        }
        // The gap runs from strike to strike, so bells may overlap.
        t += plan.bellGapMin + (plan.bellGapMax - plan.bellGapMin) * rng.Unit();
    }
}

void AddReverb(Samples& left, Samples& right) {
    Reverb reverb(0.88f, 0.4f);
    for (size_t i = 0; i < left.size(); ++i) {
        float wetLeft, wetRight;
        // The reverb hears a mono mix, taken before either channel is overwritten.
        reverb.Run(0.5f * (left[i] + right[i]), wetLeft, wetRight);
        left[i] = 0.6f * left[i] + 1.5f * wetLeft;
        right[i] = 0.6f * right[i] + 1.5f * wetRight;
    }
}

void FadeTrack(Samples& left, Samples& right, float seconds) {
    for (size_t i = 0; i < left.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The last half second is silent: a 150-second track fades from 141 to 149.5. This has to
        // follow the reverb, whose tail would otherwise be chopped off.
        const float g = SmoothStep(t, 0, 4.0f) * (1.0f - SmoothStep(t, seconds - 9.0f, seconds - 0.5f));
        left[i] *= g;
        right[i] *= g;
    }
}

}  // namespace

// Entries are filled by position, so they must follow the field order of TrackPlan.
const std::vector<TrackPlan>& MusicTracks() {
    static const std::vector<TrackPlan> tracks = {
        {"Velloran-InversionRoll.ogg",
         150.0f,
         14.0f,
         {{50, 57, 60, 64, 65}, {46, 53, 57, 62}, {41, 48, 57, 64, 67}, {43, 50, 55, 60, 62}},
         {74, 77, 79, 81, 84, 86, 89},
         2.0f,
         5.0f,
         38,
         0x51a7u},
        {"Velloran-QuietDrift.ogg",
         115.0f,
         16.0f,
         {{52, 59, 63, 66, 68}, {49, 56, 59, 64}, {45, 52, 56, 61, 64}, {47, 54, 59, 61, 64}},
         {76, 78, 80, 83, 85, 88},
         2.5f,
         6.0f,
         40,
         0x7e11u},
    };
    return tracks;
}

void RenderTrack(const TrackPlan& plan, Samples& left, Samples& right) {
    left.assign(Frames(plan.seconds), 0.0f);
    right.assign(Frames(plan.seconds), 0.0f);
    Noise rng(plan.seed);
    AddPads(plan, left, right, rng);
    AddDrone(left, right, NoteHz(static_cast<float>(plan.droneNote)), 0.06f);
    AddBells(plan, left, right, rng);
    AddWind(left, right, plan.seed + 1, 0.05f);
    AddReverb(left, right);
    FadeTrack(left, right, plan.seconds);
    // Comes last because the summed layers have no fixed peak. One scale for both channels keeps
    // the stereo balance.
    Normalise(left, right, 0.8f);
}
