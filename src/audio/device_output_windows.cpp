#include "audio/device_output.h"

// The game has its own main(): SDL's must not take its place.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

#include "core/error_log.h"

namespace {

constexpr int PeriodFrames = 1024;

SDL_AudioDeviceID OpenDevice = 0;  // 0 while none is open

// Runs on SDL's sound thread for every period the device wants.
void FillPeriod(void* userdata, Uint8* stream, int bytes) {
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    MixFrames(*static_cast<Mixer*>(userdata), reinterpret_cast<float*>(stream), frames);
}

// Lists the devices SDL knows, last to first, for the player's report.
void ReportDevices() {
    const int count = SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetNumAudioDevices(0) : 0;
    LogInfoInt("Sound Devices", count);
    for (int i = count - 1; i >= 0; --i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        std::printf("Audio dev %i: %s \n", i, name ? name : "");
    }
}

}  // namespace

bool OpenDeviceOutput(Mixer& mixer) {
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportDevices();
        return false;
    }
    // Float stereo at the mixer's rate; SDL converts for a device that takes other samples.
    SDL_AudioSpec wanted{};
    wanted.freq = mixer.rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = PeriodFrames;
    wanted.callback = FillPeriod;
    wanted.userdata = &mixer;
    SDL_AudioSpec got{};
    OpenDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (OpenDevice == 0) {
        ReportDevices();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(OpenDevice, 0);
    return true;
}

void CloseDeviceOutput() {
    if (OpenDevice == 0) return;
    SDL_CloseAudioDevice(OpenDevice);
    OpenDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
