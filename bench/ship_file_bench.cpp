// Saving and loading a 1 000 000-block ship beside zlib alone writing and
// reading the same uncompressed bytes as one gzip member, which is this
// format's floor: the save goal is within 1.5 times the floor. The save
// writes a series of members and first checks the file it replaces; the
// file_bytes counters give the size the members cost. Load includes the rebuild
// (coordinates, lights, visibility, summary).
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "io/gzip_stream.h"
#include "io/ship_file.h"
#include "io/ship_file_layout.h"
#include "world/block_access.h"
#include "world/ship.h"

namespace {

constexpr int kSide = 100;  // a 100 x 100 x 100 box of blocks

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Six materials and eight full-cube components, one of them a light.
void WriteDefinitions() {
    std::string materials;
    for (int code = 1; code <= 6; ++code) {
        materials += std::to_string(code) + " 2 100 4 5 1538 7 8 9 10 11 120 130 140 255 stone Common\n";
    }
    std::string components;
    for (int code = 1; code <= 8; ++code) {
        components +=
            std::to_string(code) + " 1 2 3 " + (code == 8 ? "200 180 160" : "0 0 0") + " cube none 0 extra 0 Common\n";
    }
    // A .3mp model: header, then 4096 opaque voxels.
    std::string model = "3MP";
    for (int32_t word : {2, 16, 16, 16, 0, 0, 0}) model.append(reinterpret_cast<const char*>(&word), 4);
    model.push_back('\0');
    for (int i = 0; i < 4096; ++i) model.append({'\x64', '\x6e', '\x78', '\xff'});
    WriteText("config/text/materials", materials);
    WriteText("config/text/components", components);
    WriteText("config/graphics/components/cube.3mp", model);
}

// A working directory of its own with the definitions loaded, and the ship.
struct Fixture {
    Ship ship{};
    std::vector<uint8_t> bytes;  // the ship's uncompressed file content
    std::string dir = "/tmp/quarnel-bench-XXXXXX";
    Fixture() {
        if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
        ErrorLogInit();
        WriteDefinitions();
        if (LoadMaterialTable() == 0 || LoadComponentTable() == 0) std::abort();
        InitShip(ship);
        CreateRoot(ship);
        std::srand(1);
        for (int x = 0; x < kSide; ++x) {
            for (int y = 0; y < kSide; ++y) {
                for (int z = 0; z < kSide; ++z) {
                    Block block{};
                    SetBlockState(block, BlockWhole);
                    SetBlockFacing(block, static_cast<uint8_t>(1 + std::rand() % 6));
                    SetBlockRotation(block, static_cast<uint8_t>(std::rand() % 4));
                    block.Material = static_cast<uint16_t>(1 + std::rand() % 6);
                    block.Component = static_cast<uint16_t>(1 + std::rand() % 7 + (std::rand() % 500 == 0));
                    PlaceBlockAt(ship, block, 4950 + x, 4950 + y, 4950 + z);
                }
            }
        }
        EncodeShip(ship, ship.Name, bytes);
        if (!SaveShipFile(ship, "ship.sts")) std::abort();
    }
    ~Fixture() {
        FreeShip(ship);
        std::filesystem::remove_all(dir);
    }
};

Fixture& World() {
    static Fixture fixture;
    return fixture;
}

void BM_SaveShipFile(benchmark::State& state) {
    Fixture& world = World();
    for (auto _ : state) {
        if (!SaveShipFile(world.ship, "saved.sts")) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size("saved.sts"));
}

void BM_GzwriteFloor(benchmark::State& state) {
    Fixture& world = World();
    for (auto _ : state) {
        gzFile file = gzopen("floor.sts", "wb");
        gzbuffer(file, kGzipBufferBytes);
        gzwrite(file, world.bytes.data(), static_cast<unsigned>(world.bytes.size()));
        gzclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size("floor.sts"));
}

void BM_LoadShipFile(benchmark::State& state) {
    Fixture& world = World();
    for (auto _ : state) {
        Ship ship{};
        InitShip(ship);
        CreateRoot(ship);
        if (!LoadShipFile(ship, "ship.sts")) state.SkipWithError("load failed");
        state.PauseTiming();
        FreeShip(ship);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.bytes.size()));
}

void BM_GzreadFloor(benchmark::State& state) {
    Fixture& world = World();
    std::vector<uint8_t> out(world.bytes.size());
    for (auto _ : state) {
        gzFile file = gzopen("ship.sts", "rb");
        gzbuffer(file, kGzipBufferBytes);
        gzread(file, out.data(), static_cast<unsigned>(out.size()));
        gzclose(file);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.bytes.size()));
}

}  // namespace

BENCHMARK(BM_SaveShipFile)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GzwriteFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadShipFile)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GzreadFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
