#include <cstdio>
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
// Streamed in chunks of 2.5 s (ALURE counts them in microseconds) with three
// buffers queued, so a slow disk never starves the music.
constexpr ALsizei SongChunkMicroseconds = 2500000;
constexpr ALsizei SongBuffers = 3;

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

// Length in whole seconds, 0 when ALURE cannot tell.
uint16_t StreamSeconds(alureStream* stream) {
    const alureInt64 frames = alureGetStreamLength(stream);
    const ALsizei rate = alureGetStreamFrequency(stream);
    if (frames <= 0 || rate <= 0) return 0;
    const alureInt64 seconds = frames / rate;
    return static_cast<uint16_t>(seconds > 0xffff ? 0xffff : seconds);
}

uint16_t PlaySongLocked(int index) {
    if (Sound.soundOff || Sound.musicOff || GameOptions.musicVolume < 0.2f) return 0;
    Sound.musicPlaying = 1;
    if (index < 0 || index >= Sound.songCount) index = RandomSong();
    Sound.lastSong = index;
    LogInfoInt("Playing song", index);

    const ALuint source = Device.sources[MusicSource];
    if (Device.stream) {
        alureStopSource(source, AL_FALSE);
        alureDestroyStream(Device.stream, 0, nullptr);
        Device.stream = nullptr;
    }
    const std::string& path = Device.songs[index];
    Device.stream = alureCreateStreamFromFile(path.c_str(), SongChunkMicroseconds, 0, nullptr);
    if (!Device.stream) {
        std::printf("%s: %s\n", path.c_str(), alureGetErrorString());
        Sound.musicPlaying = 0;
        return LogError("Cannot stream song");
    }
    alSourcef(source, AL_GAIN, GameOptions.musicVolume * 0.5f);
    if (!alurePlaySourceStream(source, Device.stream, SongBuffers, 0, EndOfPlay, nullptr)) {
        Sound.musicPlaying = 0;
        return LogError("Cannot stream song for unknown reason");
    }
    return StreamSeconds(Device.stream);
}

}  // namespace

bool ScanMusicDirectory() {
    const std::string folder = DataPath(MusicDirectory);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        LogError("Cannot open music directory");
        return false;
    }
    alureStreamSizeIsMicroSec(AL_TRUE);
    // Regular files only, sorted by name: a folder or a device cannot be
    // streamed, and sorting makes the order the same on every system.
    const std::vector<std::string> names = PlatformListDirectory(folder.c_str());
    int count = 0;
    for (const std::string& name : names) {
        if (count == MaxSongs) {
            LogWarning("Music directory holds more than 32 files; the rest are not played");
            break;
        }
        Device.songs[count] = folder + "/" + name;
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
    if (!Device.songsStarted) {
        Device.songsStarted = true;
        return FirstSongPause + PlaySongLocked(Sound.designatedSong);
    }
    const uint16_t length = PlaySongLocked(-1);
    return SongPauseBase + std::rand() % SongPauseSpread + length;
}
