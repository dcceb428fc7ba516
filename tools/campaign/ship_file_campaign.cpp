// The ship-file reliability campaign, run by hand (see README.md):
//   ship-file-campaign kill CYCLES     kill -9 during saves, then start again
//   ship-file-campaign flips COUNT     single-bit flips of an 8 001-block ship
//   ship-file-campaign amplify PATH    writes a small file asking for a huge tree
//   ship-file-campaign save            one save of saves/Default.sts (for fault injection)
//   ship-file-campaign options         reads config/text/options and writes it back
//   ship-file-campaign box SIDE PATH   writes a ship of SIDE^3 blocks
// Each runs in a fresh directory under /tmp with a small definition set and
// prints plain "key: value" lines.
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/helpers.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "io/ship_file.h"
#include "world/block_access.h"
#include "world/ship.h"
#include "world/ship_summary.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Six materials, a cube and a light, in a fresh directory.
void EnterScratch(const char* what) {
    std::string dir = std::string("/tmp/quarnel-campaign-") + what + "-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::exit(2);
    std::printf("dir: %s\n", dir.c_str());
    ErrorLogInit();
    std::string materials;
    for (int code = 1; code <= 6; ++code) {
        materials += std::to_string(code) + " 2 100 4 5 1538 7 8 9 10 11 120 130 140 255 stone Common\n";
    }
    WriteText("config/text/materials", materials);
    WriteText("config/text/components",
              "1 1 2 3 0 0 0 cube none 0 extra 0 Common\n"
              "8 1 2 3 200 180 160 cube none 0 extra 0 Common\n");
    std::string model = "3MP";
    for (int32_t word : {2, 16, 16, 16, 0, 0, 0}) model.append(reinterpret_cast<const char*>(&word), 4);
    model.push_back('\0');
    for (int i = 0; i < 4096; ++i) model.append({'\x64', '\x6e', '\x78', '\xff'});
    WriteText("config/graphics/components/cube.3mp", model);
    if (LoadMaterialTable() == 0 || LoadComponentTable() == 0) std::exit(2);
    ErrorLogToFile(false);
    if (!std::freopen("/dev/null", "w", stdout)) std::exit(2);
}

Block RandomBlock(std::mt19937& random) {
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, static_cast<uint8_t>(1 + random() % 6));
    SetBlockRotation(block, static_cast<uint8_t>(random() % 4));
    block.Material = static_cast<uint16_t>(1 + random() % 6);
    block.Component = 1;
    return block;
}

// A box of side^3 blocks from (5000, 5000, 5000), plus extra blocks beside it.
void BuildBox(Ship& ship, int side, int extra, unsigned seed) {
    InitShip(ship);
    CreateRoot(ship);
    std::mt19937 random(seed);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            for (int z = 0; z < side; ++z) PlaceBlockAt(ship, RandomBlock(random), 5000 + x, 5000 + y, 5000 + z);
    for (int i = 0; i < extra; ++i) PlaceBlockAt(ship, RandomBlock(random), 5000 + side + i, 5000, 5000);
    SummariseShip(ship);
}

void SetName(Ship& ship, const std::string& name) {
    delete[] ship.Name;
    ship.Name = CopyString(name.c_str());
}

int Say(const char* key, long long value) {
    std::fprintf(stderr, "%s: %lld\n", key, value);
    return 0;
}

struct Shared {
    std::atomic<long long> completed;  // last generation whose save returned true
};

int StaleTemporaries() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("saves")) {
        if (entry.path().extension() == ".tmp") ++count;
    }
    return count;
}

// One start after a kill: answers the generation loaded, -1 when nothing
// loaded, -2 when what loaded was damaged.
long long StartAgain(int& staleBefore, int& staleAfter) {
    staleBefore = StaleTemporaries();
    RemoveStaleSaveFiles();
    staleAfter = StaleTemporaries();
    Ship ship{};
    InitShip(ship);
    CreateRoot(ship);
    ShipLoadReport report{};
    long long generation = -1;
    if (LoadShip(ship, "Default", &report)) {
        generation = report.damaged ? -2 : std::atoll(ship.Name + 4);
    }
    FreeShip(ship);
    return generation;
}

int Kill(int cycles) {
    EnterScratch("kill");
    Ship ship{};
    BuildBox(ship, 30, 0, 1);  // 27 000 blocks
    auto* shared =
        static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    shared->completed = 0;
    std::mt19937 random(7);
    long long corrupt = 0, lost = 0, stale = 0, staleSeen = 0, none = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const pid_t child = fork();
        if (child == 0) {
            for (long long generation = shared->completed + 1;; ++generation) {
                SetName(ship, "gen " + std::to_string(generation));
                if (SaveShip(ship)) shared->completed = generation;
            }
        }
        usleep(static_cast<useconds_t>(random() % 60000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        int before = 0, after = 0;
        const long long loaded = StartAgain(before, after);
        const long long done = shared->completed;
        staleSeen += before > 0;
        stale += after;
        if (loaded == -2) ++corrupt;
        else if (loaded == -1) none += done > 0;
        else if (loaded < done || loaded > done + 1) ++lost;
    }
    Say("cycles", cycles);
    Say("saves_completed", shared->completed);
    Say("kills_during_a_write", staleSeen);
    Say("corrupt_loads", corrupt);
    Say("nothing_loaded_after_a_save", none);
    Say("lost_beyond_one_save", lost);
    Say("stale_temporary_files_after_start", stale);
    return corrupt + lost + stale + none == 0 ? 0 : 1;
}

// Blocks of the loaded ship equal to the original at their place.
long long SameBlocks(const Ship& original, const Ship& loaded) {
    long long same = 0;
    ForEachBlock(loaded, [&](const TreeIndex& index, const Block& block, const GraphicBlock*) {
        Block was{};
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        if (GetBlock(original, x, y, z, was) == LookupFound && was.Material == block.Material &&
            was.Component == block.Component && BlockFacing(was) == BlockFacing(block) &&
            BlockRotation(was) == BlockRotation(block)) {
            ++same;
        }
    });
    return same;
}

int Flips(int count) {
    EnterScratch("flips");
    Ship ship{};
    BuildBox(ship, 20, 1, 3);  // 8 001 blocks
    fs::create_directory("saves");
    if (!SaveShipFile(ship, "saves/Whole.sts")) return 1;
    std::ifstream in("saves/Whole.sts", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "file_bytes: %zu\nblocks: %d\n", whole.size(), ship.Summary->BlockCount);
    std::mt19937 random(11);
    long long total = 0, exact = 0;
    for (int flip = 0; flip < count; ++flip) {
        std::string damaged = whole;
        const size_t at = random() % whole.size();
        const int bit = static_cast<int>(random() % 8);
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
        std::ofstream("saves/Flip.sts", std::ios::binary) << damaged;
        Ship loaded{};
        InitShip(loaded);
        CreateRoot(loaded);
        ShipLoadReport report{};
        const bool ok = LoadShipFile(loaded, "saves/Flip.sts", &report);
        const long long blocks = ok ? loaded.Summary->BlockCount : 0;
        const long long same = ok ? SameBlocks(ship, loaded) : 0;
        std::fprintf(stderr, "flip: byte %zu bit %d: loaded %lld of %d, %lld exactly as saved%s\n", at, bit, blocks,
                     ship.Summary->BlockCount, same, report.damaged ? "" : " (no damage seen)");
        total += blocks;
        exact += same;
        FreeShip(loaded);
    }
    std::fprintf(stderr, "mean_loaded: %.1f\nmean_exact: %.1f\n", double(total) / count, double(exact) / count);
    return 0;
}

int Amplify(const char* path) {
    std::string content = {1, 9};
    content += "Amplified";
    content.push_back('\0');
    auto word = [&content](int value) {
        content.push_back(static_cast<char>(value & 0xff));
        content.push_back(static_cast<char>(value >> 8));
    };
    for (int group = 0; group < 54000; ++group) {
        for (int value : {group / 1000, group % 1000, 0, 1, 1 | (1 << 5), 1, 0}) word(value);
    }
    gzFile file = gzopen(path, "wb");
    gzwrite(file, content.data(), static_cast<unsigned>(content.size()));
    gzclose(file);
    std::printf("groups: 54000\nfile_bytes: %ju\n", static_cast<uintmax_t>(fs::file_size(path)));
    return 0;
}

int SaveOnce() {
    ErrorLogInit();
    Ship ship{};
    BuildBox(ship, 20, 0, 5);
    return SaveShip(ship) ? 0 : 1;
}

int WriteBox(int side, const char* path) {
    EnterScratch("box");
    Ship ship{};
    BuildBox(ship, side, 0, 9);
    return SaveShipFile(ship, path) ? 0 : 1;
}

int RewriteOptions() {
    ErrorLogInit();
    if (!SetOptionDefaults()) return 1;
    return WriteOptions() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "kill" && argc == 3) return Kill(std::atoi(argv[2]));
    if (command == "flips" && argc == 3) return Flips(std::atoi(argv[2]));
    if (command == "amplify" && argc == 3) return Amplify(argv[2]);
    if (command == "save") return SaveOnce();
    if (command == "options") return RewriteOptions();
    if (command == "box" && argc == 4) return WriteBox(std::atoi(argv[2]), argv[3]);
    std::fprintf(
        stderr,
        "usage: ship-file-campaign kill CYCLES | flips COUNT | amplify PATH | save | options | box SIDE PATH\n");
    return 2;
}
