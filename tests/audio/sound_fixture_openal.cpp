// The recording for the Linux output: OpenAL Soft's wave back end, and its
// clocks through OpenAL Soft's extensions.
#include <stdlib.h>

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include "audio/openal_device.h"
#include "audio/sound_fixture.h"
#include "audio/sound_local.h"

namespace {

// OpenAL Soft reads its configuration once per process, so the recording's
// path is relative: each test's device writes into that test's directory.
constexpr const char* WaveConfig =
    "[general]\n"
    "drivers = wave\n"
    "frequency = 44100\n"
    "period_size = 1024\n"
    "[wave]\n"
    "file = recording.wav\n";

}  // namespace

void RecordTheOutput(const TempDir& dir) {
    dir.WriteFile("alsoft.conf", WaveConfig);
    setenv("ALSOFT_CONF", (dir.path() + "/alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

double MixedSeconds() {
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    if (device == nullptr) return 0;
    ALCint64SOFT nanoseconds = 0;
    alcGetInteger64vSOFT(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) * 1e-9;
}

double SourceStartSeconds(int index) {
    ALuint source;
    {
        std::lock_guard<std::mutex> hold(SoundMutex);
        if (!ValidSource(index)) return -1;
        source = Device.sources[index];
    }
    ALdouble offsetAndClock[2] = {0, 0};
    alGetSourcedvSOFT(source, AL_SEC_OFFSET_CLOCK_SOFT, offsetAndClock);
    // Asked after the offset: a source still playing was playing when its
    // offset was read, while one that ended in between reads 0.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return -1;
    return offsetAndClock[1] - offsetAndClock[0];
}
