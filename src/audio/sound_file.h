// Sound files for the game's own mixer: Ogg Vorbis, or RIFF/WAVE with 16-bit
// samples, told apart by their content (as the Linux output's decoder does,
// so a file keeps working whatever its name says). One or two channels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Decoded sound: interleaved samples in [-1, 1].
struct SoundClip {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// A file being decoded piece by piece, for streamed music.
struct SoundFile {
    struct Decoder;  // the Vorbis or wave reader behind it
    std::unique_ptr<Decoder> decoder;
    int rate = 0;
    int channels = 0;
    int64_t frames = 0;  // its length; 0 when the file does not say

    SoundFile();
    ~SoundFile();
    SoundFile(SoundFile&&) noexcept;
    SoundFile& operator=(SoundFile&&) noexcept;
};

// Opens a file for decoding; false when it is missing or no sound this reads.
bool OpenSoundFile(const std::string& path, SoundFile& file);
// Appends up to `frames` decoded frames to `out`; answers how many, 0 at the
// end of the file or at damage that ends its decoding.
size_t ReadSoundFrames(SoundFile& file, std::vector<float>& out, size_t frames);
// A whole file; false (and an empty clip) when it cannot be decoded.
bool LoadSoundClip(const std::string& path, SoundClip& clip);
