// Feeds arbitrary ship files to the loader, the rebuild after loading
// included, and saves what loaded again. The first byte picks the form: odd, the rest is the file as it
// lies on disk (damaged gzip streams, files that are no gzip at all); even,
// the rest is the uncompressed content, gzipped here, so that the layout
// reader sees every kind of bad index and short group.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <zlib.h>

#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "io/ship_file.h"
#include "io/ship_file_read.h"
#include "quiet_log.h"
#include "world/ship.h"

namespace {

// Inputs as large as real ship files (a million blocks compress to a few
// MB); the tree budget, not the input size, bounds the memory one takes.
constexpr size_t kLargestInput = 8u << 20;
constexpr uint64_t kTreeBudget = 8u << 20;  // about a hundred Chunks

void WriteFile(const char* path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Where the input is written for the loader to read, and where what
// loaded is saved again.
std::string ShipPath;
std::string SavedPath;

// A private directory with a small definition set (a plain cube and a light),
// so that lights, visibility and mass run over real tables; the log stays
// off the disk and the console. The working directory is restored after the
// tables are loaded, because libFuzzer reads its corpus by relative paths.
bool PrepareScratchDirectory() {
    char pattern[] = "/dev/shm/quarnel-fuzz-ship-XXXXXX";
    char previous[4096];
    if (!getcwd(previous, sizeof(previous)) || !mkdtemp(pattern) || chdir(pattern) != 0) return false;
    ShipPath = std::string(pattern) + "/ship.sts";
    SavedPath = std::string(pattern) + "/saved.sts";
    mkdir("config", 0755);
    mkdir("config/text", 0755);
    mkdir("config/graphics", 0755);
    mkdir("config/graphics/components", 0755);
    QuietLog();
    WriteFile("config/text/materials", "1 2 100 4 5 1538 7 8 9 10 11 120 130 140 255 stone Common\n");
    WriteFile("config/text/components",
              "2 1 2 3 0 0 0 cube none 0 extra 0 Common\n5 1 2 3 200 100 50 cube light 0 extra 0 Common\n");
    std::string model = "3MP";
    for (int32_t word : {2, 16, 16, 16, 0, 0, 0}) model.append(reinterpret_cast<const char*>(&word), 4);
    model.push_back('\0');
    for (int i = 0; i < 4096; ++i) model.append({'\x64', '\x6e', '\x78', '\xff'});
    WriteFile("config/graphics/components/cube.3mp", model);
    const bool loaded = LoadMaterialTable() != 0 && LoadComponentTable() != 0;
    SetShipTreeBudget(kTreeBudget);
    return chdir(previous) == 0 && loaded;
}

void WriteInput(const uint8_t* data, size_t size) {
    const bool raw = (data[0] & 1) != 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    if (raw) {
        WriteFile(ShipPath.c_str(), std::string(rest, size - 1));
        return;
    }
    gzFile file = gzopen(ShipPath.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 1) gzwrite(file, rest, static_cast<unsigned>(size - 1));
    gzclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = PrepareScratchDirectory();
    if (!ready) std::abort();
    if (size == 0 || size > kLargestInput) return 0;
    WriteInput(data, size);
    Ship ship{};
    InitShip(ship);
    if (!CreateRoot(ship)) std::abort();
    ShipLoadReport report{};
    // Whatever loaded must save as a whole file holding exactly its blocks.
    if (LoadShipFile(ship, ShipPath.c_str(), &report) && ship.Summary != nullptr) {
        if (!SaveShipFile(ship, SavedPath.c_str())) std::abort();
        const ShipFileScan saved = ScanShipFile(SavedPath.c_str());
        if (saved.Damaged() || saved.records != ship.Summary->BlockCount) std::abort();
    }
    FreeShip(ship);
    return 0;
}
