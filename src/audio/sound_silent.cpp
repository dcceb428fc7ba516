// The sound module of the server, which plays nothing: every operation does
// what the sound module does while sound is off, and start-up says so once.
#include "audio/sound.h"
#include "core/error_log.h"

SoundState Sound;

namespace {

// How long the song loop waits before it asks again; there is never a song.
constexpr double SilentSongPause = 300.0;

}  // namespace

// As without a sound device: the menu shows sound as not available.
int InitSound() {
    Sound.soundOff = 1;
    Sound.musicOff = 1;
    Sound.deviceMissing = 1;
    LogWarning("This build has no sound");
    return 0;
}

void ShutdownSound() { Sound.deviceMissing = 0; }  // until a start tells afresh

bool PlaySource(int) { return false; }
bool PlayEffect(int, float, float) { return false; }
void StopSource(int) {}
void SetSourceGain(int, float) {}
bool PlayPlacementSound(PlaceSoundGroup, float) { return false; }
uint16_t PlaySong(int) { return 0; }
double SongStep() { return SilentSongPause; }

void ResetThrusterSound() {
    Sound.thrusterState = ThrusterIdle;
    Sound.thrusterTime = 0;
}

void UpdateThrusterSound(double, bool, uint8_t, int32_t, float) {}
