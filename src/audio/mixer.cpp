#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// A mono source at the listener, on each side: OpenAL Soft's stereo output
// takes such a source as straight ahead and gives each side 0.5957 of it
// (measured on its wave recordings), so both outputs play it alike.
constexpr float CentreGain = 0.5956622f;
constexpr float MaxPitch = 255.0f;  // as far as OpenAL Soft steps through a buffer

bool ValidVoice(int index) { return index >= 0 && index < SoundSourceCount; }

const SoundClip* VoiceSamples(const MixerVoice& voice) { return voice.isStream ? &voice.streamed : voice.clip.get(); }

// One sample of a channel at a fractional frame, between the frame and the
// next; past the end a looping voice reads its start, others silence (a
// stream still coming holds its last value until more arrives).
float SampleAt(const MixerVoice& voice, const SoundClip& clip, size_t frame, double fraction, int channel) {
    const size_t frames = clip.Frames();
    const size_t c = static_cast<size_t>(std::min(channel, clip.channels - 1));
    const float here = clip.samples[frame * static_cast<size_t>(clip.channels) + c];
    float next = 0;
    if (frame + 1 < frames) next = clip.samples[(frame + 1) * static_cast<size_t>(clip.channels) + c];
    else if (voice.looping) next = clip.samples[c];
    else if (voice.isStream && !voice.streamEnded) next = here;
    return here + static_cast<float>((next - here) * fraction);
}

// Mixes one voice into out; answers false when it played to its end.
bool MixVoice(MixerVoice& voice, int outputRate, float* out, size_t count) {
    const SoundClip* clip = VoiceSamples(voice);
    if (clip == nullptr || clip->channels == 0) return false;
    const size_t frames = clip->Frames();
    const double step = std::clamp(voice.pitch, 0.0f, MaxPitch) * clip->rate / outputRate;
    const float gain = std::clamp(voice.gain, 0.0f, 1.0f);
    const float side = clip->channels == 1 ? gain * CentreGain : gain;
    for (size_t i = 0; i < count; ++i) {
        if (voice.position >= static_cast<double>(frames)) {
            if (voice.looping && frames > 0) {
                voice.position = std::fmod(voice.position, static_cast<double>(frames));
            } else if (voice.isStream && !voice.streamEnded) {
                return true;  // starved: it goes on when more is decoded
            } else {
                return false;
            }
        }
        const size_t frame = static_cast<size_t>(voice.position);
        const double fraction = voice.position - static_cast<double>(frame);
        out[2 * i] += side * SampleAt(voice, *clip, frame, fraction, 0);
        out[2 * i + 1] += side * SampleAt(voice, *clip, frame, fraction, 1);
        voice.position += step;
    }
    return true;
}

}  // namespace

void ResetMixer(Mixer& mixer, int rate, void (*ended)(int index)) {
    std::lock_guard<std::mutex> hold(mixer.lock);
    mixer.rate = rate;
    mixer.mixedFrames = 0;
    mixer.voices.fill(MixerVoice{});
    mixer.ended = ended;
}

void SetVoiceClip(Mixer& mixer, int index, std::shared_ptr<const SoundClip> clip, bool looping) {
    if (!ValidVoice(index)) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    MixerVoice& voice = mixer.voices[static_cast<size_t>(index)];
    voice.clip = std::move(clip);
    voice.looping = looping;
}

bool StartVoice(Mixer& mixer, int index) {
    if (!ValidVoice(index)) return false;
    std::lock_guard<std::mutex> hold(mixer.lock);
    MixerVoice& voice = mixer.voices[static_cast<size_t>(index)];
    if (voice.playing || !voice.clip || voice.clip->Frames() == 0) return false;
    voice.isStream = false;
    voice.position = 0;
    voice.startFrame = mixer.mixedFrames;
    voice.playing = true;
    return true;
}

void StopVoice(Mixer& mixer, int index) {
    if (!ValidVoice(index)) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    MixerVoice& voice = mixer.voices[static_cast<size_t>(index)];
    voice.playing = false;
    voice.streamed = SoundClip{};
}

void SetVoiceGain(Mixer& mixer, int index, float gain) {
    if (!ValidVoice(index)) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    mixer.voices[static_cast<size_t>(index)].gain = gain;
}

void SetVoicePitch(Mixer& mixer, int index, float pitch) {
    if (!ValidVoice(index)) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    mixer.voices[static_cast<size_t>(index)].pitch = pitch;
}

void StartStreamVoice(Mixer& mixer, int index, SoundClip first, bool ended) {
    if (!ValidVoice(index)) return;
    std::lock_guard<std::mutex> hold(mixer.lock);
    MixerVoice& voice = mixer.voices[static_cast<size_t>(index)];
    voice.streamed = std::move(first);
    voice.isStream = true;
    voice.streamEnded = ended;
    voice.looping = false;
    voice.position = 0;
    voice.startFrame = mixer.mixedFrames;
    voice.playing = true;
}

bool FeedStreamVoice(Mixer& mixer, int index, const std::vector<float>& samples, bool ended) {
    if (!ValidVoice(index)) return false;
    std::lock_guard<std::mutex> hold(mixer.lock);
    MixerVoice& voice = mixer.voices[static_cast<size_t>(index)];
    if (!voice.playing || !voice.isStream) return false;
    SoundClip& clip = voice.streamed;
    const size_t played = std::min(static_cast<size_t>(voice.position), clip.Frames());
    clip.samples.erase(clip.samples.begin(),
                       clip.samples.begin() + static_cast<std::ptrdiff_t>(played * static_cast<size_t>(clip.channels)));
    voice.position -= static_cast<double>(played);
    clip.samples.insert(clip.samples.end(), samples.begin(), samples.end());
    voice.streamEnded = ended;
    return true;
}

size_t StreamFramesAhead(Mixer& mixer, int index) {
    if (!ValidVoice(index)) return 0;
    std::lock_guard<std::mutex> hold(mixer.lock);
    const MixerVoice& voice = mixer.voices[static_cast<size_t>(index)];
    if (!voice.playing || !voice.isStream) return 0;
    const double ahead = static_cast<double>(voice.streamed.Frames()) - voice.position;
    return ahead > 0 ? static_cast<size_t>(ahead) : 0;
}

void MixFrames(Mixer& mixer, float* out, size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard<std::mutex> hold(mixer.lock);
    for (int index = 0; index < SoundSourceCount; ++index) {
        MixerVoice& voice = mixer.voices[static_cast<size_t>(index)];
        if (!voice.playing || MixVoice(voice, mixer.rate, out, frames)) continue;
        voice.playing = false;
        voice.streamed = SoundClip{};
        if (mixer.ended) mixer.ended(index);
    }
    // A device's samples end at full scale; OpenAL Soft's mix is clamped so too.
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    mixer.mixedFrames += frames;
}

double MixerSeconds(Mixer& mixer) {
    std::lock_guard<std::mutex> hold(mixer.lock);
    return static_cast<double>(mixer.mixedFrames) / mixer.rate;
}

double VoiceStartSeconds(Mixer& mixer, int index) {
    if (!ValidVoice(index)) return -1;
    std::lock_guard<std::mutex> hold(mixer.lock);
    const MixerVoice& voice = mixer.voices[static_cast<size_t>(index)];
    return voice.playing ? static_cast<double>(voice.startFrame) / mixer.rate : -1;
}
