#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "audio/sound_local.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/platform.h"
#include "defs/options.h"

namespace {

constexpr const char* MusicDirectory = "config/audio/music";
constexpr const char* DesignatedTrack = "Velloran-InversionRoll.ogg";
// The first song waits this long after starting; later ones a pause of
// SongPauseBase plus up to SongPauseSpread - 1 seconds, each plus the song's length.
constexpr double FirstSongPause = 180.0;
constexpr int SongPauseBase = 120;
constexpr int SongPauseSpread = 240;

// A random song other than the last one; with one song, that song.
int RandomSong() {
    const int count = Sound.songCount;
    if (count == 1) return 0;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    int choice;
    do {
        choice = std::rand() % count;
    } while (choice == Sound.lastSong);
    return choice;
}

uint16_t PlaySongLocked(int index) {
    if (Sound.soundOff || Sound.musicOff || GameOptions.musicVolume < 0.2f) return 0;
    Sound.musicPlaying = 1;
    if (index < 0 || index >= Sound.songCount) index = RandomSong();
    Sound.lastSong = index;
    LogInfoInt("Playing song", index);
    uint16_t seconds = 0;
    if (!StreamSongLocked(Songs.songs[index], GameOptions.musicVolume * 0.5f, seconds)) {
        Sound.musicPlaying = 0;
        return 0;
    }
    return seconds;
}

}  // namespace

bool ScanMusicDirectory() {
    const std::string folder = DataPath(MusicDirectory);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        LogError("Cannot open music directory");
        return false;
    }
    // Regular files only, sorted by name: a folder or a device cannot be
    // streamed, and sorting makes the order the same on every system.
    const std::vector<std::string> names = PlatformListDirectory(folder.c_str());
    int count = 0;
    for (const std::string& name : names) {
        if (count == MaxSongs) {
            LogWarning("Music directory holds more than 32 files; the rest are not played");
            break;
        }
        Songs.songs[count] = folder + "/" + name;
        if (name == DesignatedTrack) Sound.designatedSong = static_cast<int8_t>(count);
        ++count;
    }
    Sound.songCount = static_cast<uint16_t>(count);
    return count > 0;
}

uint16_t PlaySong(int index) {
    std::lock_guard<std::mutex> hold(SoundMutex);
    return PlaySongLocked(index);
}

double SongStep() {
    std::lock_guard<std::mutex> hold(SoundMutex);
    if (!Songs.songsStarted) {
        Songs.songsStarted = true;
        return FirstSongPause + PlaySongLocked(Sound.designatedSong);
    }
    const uint16_t length = PlaySongLocked(-1);
    return SongPauseBase + std::rand() % SongPauseSpread + length;
}
