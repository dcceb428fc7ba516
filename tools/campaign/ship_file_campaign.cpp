// The ship-file reliability campaign, run by hand (see README.md):
//   ship-file-campaign kill CYCLES     kill -9 during saves, then start again
//   ship-file-campaign flips COUNT     single-bit flips of an 8 001-block ship, with and without its backup
//   ship-file-campaign cuts COUNT      cuts at every member boundary and at COUNT random points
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

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a reader called next sees all of the text.
void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Six materials, a cube and a light, in a fresh directory.
void EnterScratch(const char* what) {
    // mkdtemp overwrites the six X characters in place, so it needs this writable buffer, and the
    // text must end in them.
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
    // The header is 3 letters, seven 4-byte words in the machine's own byte order and a zero byte,
    // 32 bytes in all. The 4096 entries of 4 bytes that follow are one for each cell of 16 x 16 x
    // 16.
    std::string model = "3MP";
    for (int32_t word : {2, 16, 16, 16, 0, 0, 0}) model.append(reinterpret_cast<const char*>(&word), 4);
    model.push_back('\0');
    for (int i = 0; i < 4096; ++i) model.append({'\x64', '\x6e', '\x78', '\xff'});
    WriteText("config/graphics/components/cube.3mp", model);
    // Both tables are read from the files written above, through paths relative to the new
    // directory, so this has to come after the chdir and the writes.
    if (LoadMaterialTable() == 0 || LoadComponentTable() == 0) std::exit(2);
    ErrorLogToFile(false);
    // Discards standard output from here on, after the directory line has been printed. Results of
    // the modes that enter a scratch directory therefore go to stderr.
    if (!std::freopen("/dev/null", "w", stdout)) std::exit(2);
}

// Takes three draws per block, in the order facing (1 to 6), rotation (0 to 3), material (1 to 6,
// matching the six rows of EnterScratch). Changing the order or number of draws changes the ship
// that a given seed builds.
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
    // The extra blocks continue the row along x from the box's edge. With side 20 and extra 1, the
    // single block lands at (5020, 5000, 5000), giving 8000 + 1 blocks.
    for (int i = 0; i < extra; ++i) PlaceBlockAt(ship, RandomBlock(random), 5000 + side + i, 5000, 5000);
    SummariseShip(ship);
}

// The ship owns its name as a new[] array, so the old one is released before the copy replaces it.
void SetName(Ship& ship, const std::string& name) {
    delete[] ship.Name;
    ship.Name = CopyString(name.c_str());
}

int Say(const char* key, long long value) {
    std::fprintf(stderr, "%s: %lld\n", key, value);
    return 0;
}

// Placed in memory shared by the parent and the forked child, so the count outlives the killed
// child.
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
    // Counted before the cleanup, since a leftover here is the only sign that the kill interrupted
    // a write. The second count shows whether the cleanup removed it.
    staleBefore = StaleTemporaries();
    RemoveStaleSaveFiles();
    staleAfter = StaleTemporaries();
    Ship ship{};
    InitShip(ship);
    CreateRoot(ship);
    ShipLoadReport report{};
    long long generation = -1;
    if (LoadShip(ship, "Default", &report)) {
        // Skips the four characters of "gen " that Kill puts before the number, so "gen 17" gives
        // 17. Changing that prefix means changing this offset.
        generation = report.damaged ? -2 : std::atoll(ship.Name + 4);
    }
    FreeShip(ship);
    return generation;
}

int Kill(int cycles) {
    EnterScratch("kill");
    Ship ship{};
    BuildBox(ship, 30, 0, 1);  // 27 000 blocks
    // Must be mapped shared and before the fork. With a private mapping the child's updates would
    // stay in its own copy and the parent would read 0 for ever.
    auto* shared =
        static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    shared->completed = 0;
    std::mt19937 random(7);
    long long corrupt = 0, lost = 0, stale = 0, staleSeen = 0, none = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const pid_t child = fork();
        if (child == 0) {
            // The child never leaves this loop; only the parent's SIGKILL ends it. It renames its
            // own copy of the ship, so the parent's stays as built.
            for (long long generation = shared->completed + 1;; ++generation) {
                SetName(ship, "gen " + std::to_string(generation));
                // Recorded only after the save has succeeded. A kill between the two steps leaves
                // the file one generation ahead of the count, which the check below allows.
                if (SaveShip(ship)) shared->completed = generation;
            }
        }
        // A random wait of up to 59 999 microseconds spreads the kills over different points of a
        // save.
        usleep(static_cast<useconds_t>(random() % 60000));
        kill(child, SIGKILL);
        // Waits until the child is really gone, so that nothing is still writing when the
        // directory and the counter are examined.
        waitpid(child, nullptr, 0);
        int before = 0, after = 0;
        const long long loaded = StartAgain(before, after);
        const long long done = shared->completed;
        staleSeen += before > 0;
        stale += after;
        // Loading nothing counts against the run only if a save had completed before. Otherwise,
        // with 41 saves done, generations 41 and 42 are both accepted, while 40 or 43 counts as
        // lost.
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
    // Kills during a write are left out of the sum: they show how often the test hit its target
    // and are not failures.
    return corrupt + lost + stale + none == 0 ? 0 : 1;
}

// Blocks of the loaded ship equal to the original at their place.
long long SameBlocks(const Ship& original, const Ship& loaded) {
    // Walks the loaded ship, so a block that is missing or has moved to a place where the original
    // differs adds nothing. Only material, component, facing and rotation are compared.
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

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const char* path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// What one damaged start gave: the loaded ship against the original, and
// what the two saves after it left as the backup.
struct Outcome {
    long long recovered = 0;  // blocks loaded exactly as saved
    long long altered = 0;    // blocks loaded that differ from the original or were never in it
    bool seen = false;        // the load reported damage or took the backup instead
    bool backupGood = false;  // after two saves the backup holds the original exactly
    bool promoted = false;    // the damaged file became the backup
};

long long BlockTotal(const Ship& ship) { return ship.Summary != nullptr ? ship.Summary->BlockCount : 0; }

Outcome StartFrom(const Ship& original, const std::string& damaged, const std::string& backup) {
    fs::remove_all("saves");
    fs::create_directory("saves");
    WriteAll("saves/Default.sts", damaged);
    if (!backup.empty()) WriteAll("saves/Default.sts.bak", backup);
    Outcome outcome;
    Ship loaded{};
    InitShip(loaded);
    CreateRoot(loaded);
    ShipLoadReport report{};
    if (LoadShip(loaded, "Default", &report)) {
        outcome.recovered = SameBlocks(original, loaded);
        outcome.altered = BlockTotal(loaded) - outcome.recovered;
        // Seen: loaded with a damage report, or set aside for the backup.
        outcome.seen = report.damaged || fs::exists("saves/Default.sts.damaged");
        SaveShip(loaded);
        outcome.promoted = ReadAll("saves/Default.sts.bak") == damaged;
        SaveShip(loaded);
        Ship again{};
        InitShip(again);
        CreateRoot(again);
        if (LoadShipFile(again, "saves/Default.sts.bak")) {
            outcome.backupGood =
                SameBlocks(original, again) == BlockTotal(original) && BlockTotal(again) == BlockTotal(original);
        }
        FreeShip(again);
    }
    FreeShip(loaded);
    return outcome;
}

// Totals over many damaged starts, printed as key: value lines.
struct Tally {
    long long runs = 0, recovered = 0, altered = 0, withAltered = 0, unseen = 0, backupLost = 0, promoted = 0;
    void Add(const Outcome& outcome) {
        ++runs;
        recovered += outcome.recovered;
        altered += outcome.altered;
        withAltered += outcome.altered > 0;
        unseen += !outcome.seen;
        backupLost += !outcome.backupGood;
        promoted += outcome.promoted;
    }
    void Print(const char* what) const {
        std::fprintf(stderr, "%s_runs: %lld\n%s_mean_recovered: %.1f\n%s_altered_blocks: %lld\n", what, runs, what,
                     runs > 0 ? double(recovered) / runs : 0.0, what, altered);
        std::fprintf(stderr, "%s_runs_with_altered_blocks: %lld\n%s_damage_unseen: %lld\n", what, withAltered, what,
                     unseen);
        std::fprintf(stderr, "%s_good_ship_not_the_backup_after_two_saves: %lld\n%s_damaged_file_promoted: %lld\n",
                     what, backupLost, what, promoted);
    }
};

// Single-bit flips of an 8 001-block ship, with the whole file as its
// backup and without one.
int Flips(int count) {
    EnterScratch("flips");
    Ship ship{};
    BuildBox(ship, 20, 1, 3);  // 8 001 blocks
    fs::create_directory("saves");
    if (!SaveShipFile(ship, "saves/Whole.sts")) return 1;
    const std::string whole = ReadAll("saves/Whole.sts");
    std::fprintf(stderr, "file_bytes: %zu\nblocks: %d\n", whole.size(), ship.Summary->BlockCount);
    std::mt19937 random(11);
    Tally withBackup, alone;
    for (int flip = 0; flip < count; ++flip) {
        std::string damaged = whole;
        const size_t at = random() % whole.size();
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
        withBackup.Add(StartFrom(ship, damaged, whole));
        const Outcome outcome = StartFrom(ship, damaged, "");
        alone.Add(outcome);
        std::fprintf(stderr, "flip: byte %zu: alone %lld exact, %lld altered%s\n", at, outcome.recovered,
                     outcome.altered, outcome.seen ? "" : " (no damage seen)");
    }
    withBackup.Print("with_backup");
    alone.Print("alone");
    return 0;
}

// Cuts of an 8 001-block ship at every gzip member boundary and at random
// points, with an older whole backup (the ship without its last quarter):
// each must be seen and never kept.
int Cuts(int count) {
    EnterScratch("cuts");
    Ship ship{}, smaller{};
    BuildBox(ship, 20, 1, 3);
    BuildBox(smaller, 20, 1, 3);
    for (int x = 5015; x <= 5020; ++x)
        for (int y = 5000; y < 5020; ++y)
            for (int z = 5000; z < 5020; ++z) RemoveBlock(smaller, x, y, z);
    SummariseShip(smaller);
    fs::create_directory("saves");
    if (!SaveShipFile(ship, "saves/Whole.sts") || !SaveShipFile(smaller, "saves/Small.sts")) return 1;
    const std::string whole = ReadAll("saves/Whole.sts"), backup = ReadAll("saves/Small.sts");
    std::vector<size_t> cuts;
    for (size_t at = whole.find("\x1f\x8b\x08", 1); at != std::string::npos; at = whole.find("\x1f\x8b\x08", at + 1)) {
        cuts.push_back(at);
    }
    const size_t boundaries = cuts.size();
    std::mt19937 random(13);
    for (int i = 0; i < count; ++i) cuts.push_back(1 + random() % (whole.size() - 1));
    Tally atBoundary, elsewhere;
    for (size_t i = 0; i < cuts.size(); ++i) {
        (i < boundaries ? atBoundary : elsewhere).Add(StartFrom(ship, whole.substr(0, cuts[i]), backup));
    }
    atBoundary.Print("member_boundary");
    elsewhere.Print("random_point");
    return 0;
}

int Amplify(const char* path) {
    std::string content = {1, 9};
    content += "Amplified";
    content.push_back('\0');
    // Appends a 16-bit value, low byte first: 999 becomes 0xe7 0x03. Values must lie between 0 and
    // 65535.
    auto word = [&content](int value) {
        content.push_back(static_cast<char>(value & 0xff));
        content.push_back(static_cast<char>(value >> 8));
    };
    for (int group = 0; group < 54000; ++group) {
        // The first two words split the group number, so 12345 gives 12 and 345 and no pair
        // repeats. Seven words make 14 bytes a group, 756 000 bytes for all groups before
        // compression.
        for (int value : {group / 1000, group % 1000, 0, 1, 1 | (1 << 5), 1, 0}) word(value);
    }
    gzFile file = gzopen(path, "wb");
    gzwrite(file, content.data(), static_cast<unsigned>(content.size()));
    gzclose(file);
    // The size is read after gzclose, which writes out the remaining compressed data. This mode
    // does not enter a scratch directory, so standard output still works.
    std::printf("groups: 54000\nfile_bytes: %ju\n", static_cast<uintmax_t>(fs::file_size(path)));
    return 0;
}

// Runs in the caller's working directory. The exit status carries the result of SaveShip, which
// lets a script see an injected failure.
int SaveOnce() {
    ErrorLogInit();
    Ship ship{};
    BuildBox(ship, 20, 0, 5);
    return SaveShip(ship) ? 0 : 1;
}

int WriteBox(int side, const char* path) {
    // Changes directory first, so a relative path is resolved inside the scratch directory and not
    // where the command was started.
    EnterScratch("box");
    Ship ship{};
    BuildBox(ship, side, 0, 9);
    return SaveShipFile(ship, path) ? 0 : 1;
}

int RewriteOptions() {
    ErrorLogInit();
    // Nothing is written unless this step succeeds.
    if (!SetOptionDefaults()) return 1;
    return WriteOptions() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "kill" && argc == 3) return Kill(std::atoi(argv[2]));
    if (command == "flips" && argc == 3) return Flips(std::atoi(argv[2]));
    if (command == "cuts" && argc == 3) return Cuts(std::atoi(argv[2]));
    if (command == "amplify" && argc == 3) return Amplify(argv[2]);
    if (command == "save") return SaveOnce();
    if (command == "options") return RewriteOptions();
    if (command == "box" && argc == 4) return WriteBox(std::atoi(argv[2]), argv[3]);
    std::fprintf(
        stderr,
        "usage: ship-file-campaign kill CYCLES | flips COUNT | cuts COUNT | amplify PATH | save | options | box SIDE "
        "PATH\n");
    return 2;
}
