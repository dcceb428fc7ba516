#include "audio/sound_local.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "defs/options.h"

SoundState Sound;
std::mutex SoundMutex;
SongList Songs;

namespace {

// One effect file and the sources that play it (a range is a pool).
struct EffectSlot {
    int first;
    int last;
    const char* file;
    bool looping;
};

// Sources 0 and 60 to 63 are unused, source 1 carries the music stream.
constexpr EffectSlot EffectSlots[] = {
    {2, 2, "impact.ogg", false},           {3, 3, "switch.ogg", false},
    {4, 4, "slowbreathing.ogg", false},    {5, 5, "fastbreathing.ogg", false},
    {6, 6, "heart1.ogg", false},           {7, 7, "heart2.ogg", false},
    {8, 8, "heart3.ogg", false},           {9, 9, "heart4.ogg", true},
    {10, 10, "heart5.ogg", true},          {11, 11, "laser1.ogg", false},
    {12, 12, "laser2.ogg", false},         {13, 16, "laser3.ogg", false},
    {17, 22, "placesoft.ogg", false},      {23, 28, "placemedium.ogg", false},
    {29, 34, "placehard.ogg", false},      {35, 44, "placemetal.ogg", false},
    {45, 45, "suitjet1.ogg", false},       {46, 46, "suitjet2.ogg", true},
    {47, 47, "suitjet3.ogg", false},       {48, 49, "airlock1.ogg", false},
    {50, 51, "airlock2.ogg", false},       {52, 57, "no.ogg", false},
    {58, 59, "organicairlock.ogg", false},
};

constexpr const char* SoundDirectory = "config/audio/sounds/";

void ClearState() {
    Sound.soundOff = 0;
    Sound.deviceMissing = 0;
    Sound.musicOff = 0;
    Sound.musicPlaying = 0;
    Sound.songCount = 0;
    Sound.designatedSong = -1;
    Sound.lastSong = 0;
    Songs = SongList{};
}

void LoadEffects() {
    for (const EffectSlot& slot : EffectSlots) {
        const std::string path = DataPath(std::string(SoundDirectory) + slot.file);
        if (!LoadEffectBuffer(path, slot.first, slot.last, slot.looping)) {
            LogWarning("Could not make audio buffer from file");
            LogInfoText("Sound file:", path.c_str());
            Sound.soundOff = 1;
            LogWarning("Could not load audio files");
            return;
        }
    }
}

}  // namespace

int InitSound() {
    std::lock_guard<std::mutex> hold(SoundMutex);
    ClearState();
    if (GameOptions.disableSound) {
        Sound.soundOff = 1;
        return 1;
    }
    if (!OpenSoundOutput()) {
        Sound.soundOff = 1;
        Sound.deviceMissing = 1;
        LogWarning("Could not initialize sound device");
        return 0;
    }
    if (!MakeSoundSources()) Sound.soundOff = 1;
    LoadEffects();
    if (!ScanMusicDirectory()) {
        Sound.musicOff = 1;
        LogWarning("Could not load music files");
    }
    if (Sound.soundOff) return 1;
    PlayEffectLocked(SlowBreathingSound, 1.0f, 0.03f);
    return 1;
}

void ShutdownSound() {
    std::lock_guard<std::mutex> hold(SoundMutex);
    Sound.soundOff = 1;
    Sound.deviceMissing = 0;  // until a start tells afresh
    CloseSoundOutput();
}
