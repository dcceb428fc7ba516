// The recording for the game's own mixer: its wave file, and its clocks.
#include <stdlib.h>

#include "audio/mixer_output.h"
#include "audio/sound_fixture.h"

void RecordTheOutput(const TempDir&) {
#ifdef _WIN32
    _putenv_s("QUARNEL_SOUND_RECORDING", "recording.wav");
#else
    setenv("QUARNEL_SOUND_RECORDING", "recording.wav", 1);
#endif
}

double MixedSeconds() { return MixerSeconds(SoundMixer); }

double SourceStartSeconds(int index) { return VoiceStartSeconds(SoundMixer, index); }
