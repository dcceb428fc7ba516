#include "effects.h"

#include <cmath>

namespace {

size_t Frames(float seconds) { return static_cast<size_t>(seconds * kSampleRate); }

float Time(size_t i) { return static_cast<float>(i) / kSampleRate; }

// One sine of a struck body: its frequency as a ratio of the base, its level and decay time.
struct Partial {
    float ratio;
    float amplitude;
    float decay;
};

// Struck-body sound: inharmonic partials of `base` Hz decaying at their own
// rates, the usual model of a knock or a clank.
Samples Struck(float seconds, float base, const std::vector<Partial>& partials, float attack) {
    Samples out(Frames(seconds));
    for (const Partial& p : partials) {
        const float hz = base * p.ratio;
        for (size_t i = 0; i < out.size(); ++i) {
            const float t = Time(i);
            out[i] += p.amplitude * HitEnvelope(t, attack, p.decay) * FastSine(hz * t);
        }
    }
    return out;
}

// Adds a filtered noise burst: the contact transient that makes a hit crisp.
void AddNoiseBurst(Samples& out, uint32_t seed, Biquad filter, float start, float decay, float level) {
    Noise noise(seed);
    for (size_t i = Frames(start); i < out.size(); ++i) {
        const float t = Time(i) - start;
        out[i] += level * HitEnvelope(t, 0.0005f, decay) * filter.Run(noise.White());
    }
}

// A sine whose pitch falls from `from` to `to` Hz: the body of thuds and beats.
void AddFallingSine(Samples& out, float start, float from, float to, float fall, float decay, float level) {
    float phase = 0;
    for (size_t i = Frames(start); i < out.size(); ++i) {
        const float t = Time(i) - start;
        const float hz = to + (from - to) * std::exp(-t / fall);
        phase += hz / kSampleRate;
        if (phase >= 1.0f) phase -= 1.0f;
        out[i] += level * HitEnvelope(t, 0.003f, decay) * FastSine(phase);
    }
}

Biquad LowPassFilter(float hz, float q) {
    Biquad b;
    b.LowPass(hz, q);
    return b;
}

Biquad HighPassFilter(float hz, float q) {
    Biquad b;
    b.HighPass(hz, q);
    return b;
}

Biquad BandPassFilter(float hz, float q) {
    Biquad b;
    b.BandPass(hz, q);
    return b;
}

Samples Finished(Samples s, float peak) {
    Normalise(s, peak);
    FadeEdges(s, 0.002f);
    return s;
}

// ---- placement: four materials, from soft to metal ----

Samples PlaceSoft() {
    Samples s(Frames(0.4f));
    AddFallingSine(s, 0, 130, 70, 0.03f, 0.09f, 1.0f);
    AddNoiseBurst(s, 11, LowPassFilter(400, 0.7f), 0, 0.03f, 0.6f);
    return Finished(s, 0.9f);
}

Samples PlaceMedium() {
    Samples s = Struck(0.3f, 180, {{1.0f, 1.0f, 0.08f}, {2.19f, 0.6f, 0.05f}, {3.4f, 0.3f, 0.03f}}, 0.001f);
    AddNoiseBurst(s, 12, BandPassFilter(1200, 1.5f), 0, 0.01f, 0.8f);
    return Finished(s, 0.9f);
}

Samples PlaceHard() {
    Samples s = Struck(0.25f, 900,
                       {{1.0f, 1.0f, 0.035f},
                        {1.83f, 0.7f, 0.025f},
                        {2.72f, 0.5f, 0.02f},
                        {3.67f, 0.35f, 0.015f},
                        {0.28f, 0.6f, 0.03f}},
                       0.0005f);
    AddNoiseBurst(s, 13, HighPassFilter(2000, 0.7f), 0, 0.006f, 1.2f);
    return Finished(s, 0.9f);
}

Samples PlaceMetal() {
    // Free-bar modes of a struck beam plus a second, plate-like body.
    Samples s = Struck(1.2f, 310,
                       {{1.0f, 1.0f, 0.9f},
                        {2.76f, 0.7f, 0.6f},
                        {5.40f, 0.5f, 0.4f},
                        {8.93f, 0.3f, 0.25f},
                        {13.34f, 0.2f, 0.15f},
                        {1.52f, 0.5f, 0.5f},
                        {2.42f, 0.4f, 0.35f},
                        {3.49f, 0.3f, 0.3f}},
                       0.0008f);
    AddNoiseBurst(s, 14, HighPassFilter(3000, 0.7f), 0, 0.01f, 1.5f);
    return Finished(s, 0.9f);
}

// ---- interface ----

Samples Switch() {
    Samples s(Frames(0.1f));
    for (float at : {0.0f, 0.035f}) {
        AddNoiseBurst(s, 21, BandPassFilter(3500, 2.0f), at, 0.002f, 1.0f);
        for (size_t i = Frames(at); i < s.size(); ++i) {
            const float t = Time(i) - at;
            s[i] += 0.5f * HitEnvelope(t, 0.0003f, 0.004f) * FastSine(2200 * t);
        }
    }
    return Finished(s, 0.8f);
}

Samples No() {
    Samples s(Frames(0.34f));
    for (float at : {0.0f, 0.17f}) {
        for (size_t i = Frames(at); i < Frames(at + 0.13f) && i < s.size(); ++i) {
            const float t = Time(i) - at;
            const float envelope = SmoothStep(t, 0, 0.005f) * (1.0f - SmoothStep(t, 0.12f, 0.13f));
            float v = 0;
            for (int n = 1; n <= 15; n += 2) {
                v += (FastSine(140.0f * n * t) + 0.7f * FastSine(147.0f * n * t)) / static_cast<float>(n);
            }
            s[i] += envelope * v;
        }
    }
    return Finished(s, 0.7f);
}

// ---- the suit: breathing and heartbeats ----

// One breathing cycle: noise through mouth and helmet resonances, shaped
// by a breath envelope. `in` and `out` are the lengths of inhale and exhale.
void AddBreath(Samples& s, Noise& noise, float start, float in, float out, float level) {
    Biquad mouth = BandPassFilter(900, 0.8f);
    Biquad exhaleMouth = BandPassFilter(600, 0.9f);
    Biquad helmet = BandPassFilter(2400, 3.0f);
    OnePole flutter;
    flutter.SetCutoff(6);
    const float end = start + in + 0.15f + out;
    for (size_t i = Frames(start); i < Frames(end) && i < s.size(); ++i) {
        const float t = Time(i) - start;
        const float n = noise.White();
        const float wobble = 1.0f + 3.0f * flutter.Run(noise.White());
        float v = 0;
        if (t < in) {
            const float e = std::pow(std::sin(kPi * t / in), 2.0f);
            v = e * (mouth.Run(n) + 0.3f * helmet.Run(n));
        } else if (t > in + 0.15f) {
            const float u = t - in - 0.15f;
            const float e = std::pow(std::sin(kPi * std::pow(u / out, 0.7f)), 2.0f);
            v = 0.8f * e * (exhaleMouth.Run(n) + 0.2f * helmet.Run(n));
        }
        s[i] += level * wobble * v;
    }
}

Samples SlowBreathing() {
    Samples s(Frames(9.4f));
    Noise noise(31);
    AddBreath(s, noise, 0.1f, 1.5f, 1.9f, 1.0f);
    AddBreath(s, noise, 4.8f, 1.5f, 1.9f, 0.95f);
    return Finished(s, 0.95f);
}

Samples FastBreathing() {
    Samples s(Frames(4.6f));
    Noise noise(32);
    for (int k = 0; k < 4; ++k) AddBreath(s, noise, 0.05f + 1.12f * k, 0.42f, 0.5f, 1.0f);
    return Finished(s, 0.95f);
}

// "Lub-dub": two low thumps of a heartbeat.
void AddBeat(Samples& s, float start, float gap, float level) {
    AddFallingSine(s, start, 90, 52, 0.02f, 0.07f, level);
    AddFallingSine(s, start + gap, 100, 62, 0.02f, 0.055f, 0.7f * level);
}

Samples Heart(float seconds, float gap, float level) {
    Samples s(Frames(seconds));
    AddBeat(s, 0.01f, gap, level);
    return Finished(s, 0.9f * level);
}

Samples Heart1() { return Heart(0.8f, 0.3f, 0.8f); }
Samples Heart2() { return Heart(0.65f, 0.26f, 0.9f); }
Samples Heart3() { return Heart(0.5f, 0.2f, 1.0f); }

// A looping heartbeat of `bpm`: every sample also carries the tails of the
// beats before it, so the end joins the start without a seam.
Samples HeartLoop(float bpm, float gap) {
    const float period = 60.0f / bpm;
    Samples beat(Frames(period * 3));
    AddBeat(beat, 0.0f, gap, 1.0f);
    Samples s(Frames(period));
    for (size_t i = 0; i < s.size(); ++i) {
        for (size_t k = 0; k < 3; ++k) {
            const size_t at = i + k * s.size();
            if (at < beat.size()) s[i] += beat[at];
        }
    }
    Normalise(s, 0.9f);
    return s;
}

Samples Heart4() { return HeartLoop(70, 0.28f); }
Samples Heart5() { return HeartLoop(130, 0.17f); }

// ---- lasers ----

// A zap whose pitch falls exponentially; `harmonics` odd partials give it bite.
Samples Laser(float seconds, float from, float to, float decay, int harmonics, float tremolo, uint32_t seed) {
    Samples s(Frames(seconds));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i);
        const float hz = to * std::pow(from / to, std::exp(-t / (seconds * 0.35f)));
        phase += hz / kSampleRate;
        if (phase >= 1.0f) phase -= 1.0f;
        float v = 0;
        for (int n = 1; n <= harmonics; n += 2) v += FastSine(phase * n) / static_cast<float>(n);
        const float wobble = tremolo > 0 ? 0.7f + 0.3f * FastSine(tremolo * t) : 1.0f;
        s[i] = HitEnvelope(t, 0.002f, decay) * wobble * v;
    }
    AddNoiseBurst(s, seed, HighPassFilter(4000, 0.7f), 0, 0.008f, 0.4f);
    return Finished(s, 0.8f);
}

Samples Laser1() { return Laser(0.3f, 2400, 300, 0.12f, 3, 0, 41); }
Samples Laser2() { return Laser(0.4f, 1800, 600, 0.16f, 5, 40, 42); }
Samples Laser3() { return Laser(0.18f, 3200, 900, 0.06f, 7, 0, 43); }

// ---- suit jets: start, seamless loop, stop, all at one level ----

constexpr float kJetLevel = 0.55f;

// The jet's hiss: a nozzle band whose centre the caller moves, over a low rumble.
struct JetVoice {
    Noise noise{51};
    Biquad nozzle;
    Biquad air = HighPassFilter(500, 0.7f);
    Biquad rumble = LowPassFilter(120, 0.7f);
    float Run(float centre, size_t i) {
        if (i % 32 == 0) nozzle.BandPass(centre, 0.7f);
        const float n = noise.White();
        return nozzle.Run(n) + 0.35f * air.Run(n) + 1.5f * rumble.Run(n);
    }
};

Samples SuitJetStart() {
    Samples s(Frames(0.6f));
    JetVoice jet;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i);
        const float rise = SmoothStep(t, 0, 0.35f);
        s[i] = kJetLevel * rise * jet.Run(400 + 1400 * rise, i);
    }
    AddNoiseBurst(s, 52, BandPassFilter(2500, 1.0f), 0, 0.004f, 0.5f);  // the valve opening
    FadeEdges(s, 0.002f);
    return s;
}

Samples SuitJetLoop() {
    // 2 s of loop plus 0.15 s blended back into its start; the flutter runs
    // a whole number of cycles (14 at 7 Hz) so it joins as well.
    Samples s(Frames(2.15f));
    JetVoice jet;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i);
        s[i] = kJetLevel * (0.92f + 0.08f * FastSine(7.0f * t)) * jet.Run(1800, i);
    }
    MakeLoop(s, 0.15f);
    return s;
}

Samples SuitJetStop() {
    Samples s(Frames(0.5f));
    JetVoice jet;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i);
        const float fall = 1.0f - SmoothStep(t, 0, 0.4f);
        s[i] = kJetLevel * fall * jet.Run(500 + 1300 * fall, i);
    }
    AddNoiseBurst(s, 53, BandPassFilter(1800, 1.5f), 0.38f, 0.005f, 0.3f);  // the valve closing
    FadeEdges(s, 0.002f);
    return s;
}

// ---- airlocks ----

// Airlock 1 is also played 14 to 16 times faster as the grab sound, so it
// keeps its energy below 1.3 kHz, which that speed lifts to the top of the range.
Samples Airlock1() {
    Samples s(Frames(2.5f));
    Noise noise(61);
    Biquad low1 = LowPassFilter(1100, 0.7f);
    Biquad low2 = LowPassFilter(1100, 0.7f);
    Biquad high = HighPassFilter(120, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i);
        s[i] = HitEnvelope(t, 0.02f, 0.6f) * high.Run(low2.Run(low1.Run(noise.White())));
    }
    AddFallingSine(s, 0, 120, 60, 0.03f, 0.1f, 0.4f);
    return Finished(s, 0.9f);
}

Samples Airlock2() {
    Samples s(Frames(2.8f));
    Noise noise(62);
    Biquad band;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i);
        if (i % 32 == 0) band.BandPass(2500 - 600 * t / 2.8f, 0.5f);
        const float envelope = SmoothStep(t, 0, 0.3f) * (1.0f - SmoothStep(t, 1.8f, 2.55f));
        s[i] = envelope * band.Run(noise.White());
    }
    AddFallingSine(s, 2.6f, 140, 70, 0.02f, 0.06f, 0.6f);  // the seal closing
    return Finished(s, 0.85f);
}

Samples OrganicAirlock() {
    Samples s(Frames(1.6f));
    Noise noise(63);
    Biquad low, high;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i);
        if (i % 32 == 0) {
            const float wobble = FastSine(5.0f * t);
            low.BandPass(400 + 120 * wobble, 4.0f);
            high.BandPass(900 - 200 * wobble, 4.0f);
        }
        const float envelope = SmoothStep(t, 0, 0.08f) * (1.0f - SmoothStep(t, 1.1f, 1.6f));
        const float n = noise.White();
        s[i] = envelope * (low.Run(n) + 0.7f * high.Run(n));
    }
    return Finished(s, 0.85f);
}

Samples Impact() {
    Samples s(Frames(0.9f));
    AddFallingSine(s, 0, 120, 45, 0.04f, 0.25f, 1.0f);
    AddNoiseBurst(s, 71, LowPassFilter(800, 0.7f), 0, 0.1f, 0.8f);
    Noise crackle(72);
    for (int k = 0; k < 12; ++k) {
        AddNoiseBurst(s, 73 + k, HighPassFilter(2500, 0.7f), 0.15f * crackle.Unit(), 0.003f, 0.4f);
    }
    return Finished(s, 0.9f);
}

}  // namespace

const std::vector<EffectFile>& EffectFiles() {
    static const std::vector<EffectFile> files = {
        {"impact.ogg", Impact},
        {"switch.ogg", Switch},
        {"slowbreathing.ogg", SlowBreathing},
        {"fastbreathing.ogg", FastBreathing},
        {"heart1.ogg", Heart1},
        {"heart2.ogg", Heart2},
        {"heart3.ogg", Heart3},
        {"heart4.ogg", Heart4},
        {"heart5.ogg", Heart5},
        {"laser1.ogg", Laser1},
        {"laser2.ogg", Laser2},
        {"laser3.ogg", Laser3},
        {"placesoft.ogg", PlaceSoft},
        {"placemedium.ogg", PlaceMedium},
        {"placehard.ogg", PlaceHard},
        {"placemetal.ogg", PlaceMetal},
        {"suitjet1.ogg", SuitJetStart},
        {"suitjet2.ogg", SuitJetLoop},
        {"suitjet3.ogg", SuitJetStop},
        {"airlock1.ogg", Airlock1},
        {"airlock2.ogg", Airlock2},
        {"no.ogg", No},
        {"organicairlock.ogg", OrganicAirlock},
    };
    return files;
}
