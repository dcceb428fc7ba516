#include "audio/wave_recording.h"

#include <chrono>
#include <vector>

#include "core/error_log.h"

namespace {

constexpr size_t PeriodFrames = 1024;
constexpr int Channels = 2;
constexpr int BytesPerSample = 4;
constexpr uint32_t HeaderBytes = 58;  // RIFF, fmt (18 bytes), fact and data headers

void PutU32(std::string& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void PutU16(std::string& b, uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); }

// WAVE_FORMAT_IEEE_FLOAT, with the fact chunk such files carry.
std::string Header(int rate, uint64_t frames) {
    const uint64_t bytes = frames * Channels * BytesPerSample;
    const uint32_t dataBytes = bytes > 0xffffffffull - HeaderBytes ? 0xffffffffu - HeaderBytes : uint32_t(bytes);
    std::string b = "RIFF";
    PutU32(b, HeaderBytes - 8 + dataBytes);
    b += "WAVEfmt ";
    PutU32(b, 18);
    PutU16(b, 3);
    PutU16(b, Channels);
    PutU32(b, static_cast<uint32_t>(rate));
    PutU32(b, static_cast<uint32_t>(rate * Channels * BytesPerSample));
    PutU16(b, Channels * BytesPerSample);
    PutU16(b, BytesPerSample * 8);
    PutU16(b, 0);
    b += "fact";
    PutU32(b, 4);
    PutU32(b, static_cast<uint32_t>(dataBytes / (Channels * BytesPerSample)));
    b += "data";
    PutU32(b, dataBytes);
    return b;
}

// Every period that is due by the clock is mixed and written; a thread that
// fell behind catches up at once, as a device's clock does not wait.
void Record(WaveRecording& recording, Mixer& mixer, int rate) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::vector<float> period(PeriodFrames * Channels);
    const auto periodTime = std::chrono::duration<double>(static_cast<double>(PeriodFrames) / rate);
    while (recording.running.load()) {
        const double due = std::chrono::duration<double>(Clock::now() - start).count() * rate;
        while (static_cast<double>(recording.framesWritten + PeriodFrames) <= due) {
            MixFrames(mixer, period.data(), PeriodFrames);
            const size_t written = std::fwrite(period.data(), sizeof(float), period.size(), recording.file);
            if (written != period.size() && !recording.writeFailed) {
                recording.writeFailed = true;
                LogWarning("Cannot write the sound recording");
            }
            recording.framesWritten += PeriodFrames;
        }
        std::this_thread::sleep_for(periodTime / 2);
    }
}

}  // namespace

bool StartWaveRecording(WaveRecording& recording, const std::string& path, Mixer& mixer) {
    recording.file = std::fopen(path.c_str(), "wb");
    if (recording.file == nullptr) return false;
    const int rate = recording.rate = mixer.rate;
    const std::string header = Header(rate, 0);
    std::fwrite(header.data(), 1, header.size(), recording.file);
    recording.framesWritten = 0;
    recording.writeFailed = false;
    recording.running = true;
    recording.thread = std::thread([&recording, &mixer, rate] { Record(recording, mixer, rate); });
    return true;
}

void StopWaveRecording(WaveRecording& recording) {
    if (recording.file == nullptr) return;
    recording.running = false;
    if (recording.thread.joinable()) recording.thread.join();
    const std::string header = Header(recording.rate, recording.framesWritten);
    if (std::fseek(recording.file, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), recording.file) != header.size()) {
        LogWarning("Cannot write the sound recording");
    }
    std::fclose(recording.file);
    recording.file = nullptr;
}
