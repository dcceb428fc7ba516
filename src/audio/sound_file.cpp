#include "audio/sound_file.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr int MaxChannels = 2;
constexpr int MaxRate = 384000;

bool UsableFormat(int rate, int channels) {
    return rate > 0 && rate <= MaxRate && channels >= 1 && channels <= MaxChannels;
}

uint32_t ReadU32(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

uint16_t ReadU16(const std::string& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

}  // namespace

struct SoundFile::Decoder {
    virtual ~Decoder() = default;
    virtual size_t Read(std::vector<float>& out, size_t frames) = 0;
};

namespace {

class VorbisDecoder : public SoundFile::Decoder {
public:
    ~VorbisDecoder() override {
        if (open_) ov_clear(&file_);
    }

    bool Open(const std::string& path, SoundFile& info) {
        open_ = ov_fopen(path.c_str(), &file_) == 0;
        if (!open_) return false;
        const vorbis_info* vi = ov_info(&file_, -1);
        if (vi == nullptr || !UsableFormat(static_cast<int>(vi->rate), vi->channels)) return false;
        info.rate = static_cast<int>(vi->rate);
        info.channels = channels_ = vi->channels;
        const ogg_int64_t total = ov_pcm_total(&file_, -1);
        info.frames = total > 0 ? total : 0;
        return true;
    }

    // A chained file whose later part changes its channels ends there.
    size_t Read(std::vector<float>& out, size_t frames) override {
        size_t done = 0;
        while (done < frames) {
            float** pcm = nullptr;
            int section = 0;
            const long want = static_cast<long>(std::min<size_t>(frames - done, 4096));
            const long n = ov_read_float(&file_, &pcm, static_cast<int>(want), &section);
            if (n == OV_HOLE) continue;
            if (n <= 0) break;
            const vorbis_info* vi = ov_info(&file_, section);
            if (vi == nullptr || vi->channels != channels_) break;
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels_; ++c) out.push_back(pcm[c][i]);
            done += static_cast<size_t>(n);
        }
        return done;
    }

private:
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 0;
};

// RIFF/WAVE with 16-bit integer samples, read whole: every chunk size is
// checked against what the file holds.
class WaveDecoder : public SoundFile::Decoder {
public:
    bool Open(const std::string& bytes, SoundFile& info) {
        bytes_ = bytes;
        if (bytes_.size() < 12 || bytes_.compare(0, 4, "RIFF") != 0 || bytes_.compare(8, 4, "WAVE") != 0) return false;
        bool format = false;
        for (size_t at = 12; at + 8 <= bytes_.size();) {
            const size_t size = ReadU32(bytes_, at + 4);
            const size_t body = at + 8;
            const size_t held = std::min(size, bytes_.size() - body);
            if (bytes_.compare(at, 4, "fmt ") == 0) format = ReadFormat(body, held, info);
            if (bytes_.compare(at, 4, "data") == 0) {
                if (!format) return false;
                next_ = body;
                end_ = body + held - held % (2 * static_cast<size_t>(info.channels));
                info.frames = static_cast<int64_t>((end_ - next_) / (2 * static_cast<size_t>(info.channels)));
                return true;
            }
            if (held < size) break;
            at = body + size + (size & 1);
        }
        return false;
    }

    size_t Read(std::vector<float>& out, size_t frames) override {
        const size_t frameBytes = 2 * static_cast<size_t>(channels_);
        const size_t count = std::min(frames, (end_ - next_) / frameBytes);
        for (size_t i = 0; i < count * static_cast<size_t>(channels_); ++i, next_ += 2)
            out.push_back(static_cast<int16_t>(ReadU16(bytes_, next_)) / 32768.0f);
        return count;
    }

private:
    bool ReadFormat(size_t at, size_t size, SoundFile& info) {
        if (size < 16) return false;
        uint16_t tag = ReadU16(bytes_, at);
        // WAVE_FORMAT_EXTENSIBLE keeps the real tag at the head of its sub-format.
        if (tag == 0xfffe && size >= 26) tag = ReadU16(bytes_, at + 24);
        const int channels = ReadU16(bytes_, at + 2);
        const int rate = static_cast<int>(std::min<uint32_t>(ReadU32(bytes_, at + 4), MaxRate + 1));
        if (tag != 1 || ReadU16(bytes_, at + 14) != 16 || !UsableFormat(rate, channels)) return false;
        info.rate = rate;
        info.channels = channels_ = channels;
        return true;
    }

    std::string bytes_;
    size_t next_ = 0;
    size_t end_ = 0;
    int channels_ = 1;
};

std::string ReadHead(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string head(count, '\0');
    in.read(head.data(), static_cast<std::streamsize>(count));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

}  // namespace

SoundFile::SoundFile() = default;
SoundFile::~SoundFile() = default;
SoundFile::SoundFile(SoundFile&&) noexcept = default;
SoundFile& SoundFile::operator=(SoundFile&&) noexcept = default;

bool OpenSoundFile(const std::string& path, SoundFile& file) {
    file = SoundFile{};
    const std::string head = ReadHead(path, 4);
    if (head == "OggS") {
        auto vorbis = std::make_unique<VorbisDecoder>();
        if (!vorbis->Open(path, file)) return false;
        file.decoder = std::move(vorbis);
        return true;
    }
    if (head != "RIFF") return false;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto wave = std::make_unique<WaveDecoder>();
    if (!wave->Open(bytes, file)) return false;
    file.decoder = std::move(wave);
    return true;
}

size_t ReadSoundFrames(SoundFile& file, std::vector<float>& out, size_t frames) {
    return file.decoder ? file.decoder->Read(out, frames) : 0;
}

bool LoadSoundClip(const std::string& path, SoundClip& clip) {
    clip = SoundClip{};
    SoundFile file;
    if (!OpenSoundFile(path, file)) return false;
    clip.rate = file.rate;
    clip.channels = file.channels;
    while (ReadSoundFrames(file, clip.samples, 65536) > 0) {}
    if (clip.Frames() > 0) return true;
    clip = SoundClip{};
    return false;
}
