// gen_audio OUTPUT_DIR: writes every sound effect to OUTPUT_DIR/sounds/ and
// every music track to OUTPUT_DIR/music/ as Ogg Vorbis. The same build
// always writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "effects.h"
#include "music.h"
#include "ogg_writer.h"

namespace {

// Fixed stream serial numbers keep the files byte-identical between runs.
constexpr uint32_t kEffectSerial = 0x5100;
constexpr uint32_t kMusicSerial = 0x5200;

bool WriteEffects(const std::filesystem::path& dir) {
    uint32_t serial = kEffectSerial;
    for (const EffectFile& effect : EffectFiles()) {
        const std::string path = (dir / effect.name).string();
        if (!WriteOggVorbis(path, {effect.make()}, 0.5f, serial++)) {
            std::fprintf(stderr, "gen_audio: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

bool WriteTrack(const std::filesystem::path& dir, const TrackPlan& plan, uint32_t serial) {
    Samples left, right;
    RenderTrack(plan, left, right);
    const std::string path = (dir / plan.name).string();
    if (WriteOggVorbis(path, {left, right}, 0.3f, serial)) return true;
    std::fprintf(stderr, "gen_audio: cannot write %s\n", path.c_str());
    return false;
}

// The tracks take seconds each and share nothing, so each gets a thread.
bool WriteMusic(const std::filesystem::path& dir) {
    const std::vector<TrackPlan>& tracks = MusicTracks();
    std::vector<char> written(tracks.size(), 0);
    std::vector<std::thread> workers;
    for (size_t k = 0; k < tracks.size(); ++k) {
        workers.emplace_back(
            [&, k] { written[k] = WriteTrack(dir, tracks[k], kMusicSerial + static_cast<uint32_t>(k)); });
    }
    for (std::thread& worker : workers) worker.join();
    for (char ok : written) {
        if (!ok) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_audio OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(root / "sounds", error);
    std::filesystem::create_directories(root / "music", error);
    return WriteEffects(root / "sounds") && WriteMusic(root / "music") ? 0 : 1;
}
