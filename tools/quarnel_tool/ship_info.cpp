// quarnel-tool ship-info: what a ship file holds, as the game would load it.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/platform.h"
#include "defs/component.h"
#include "defs/material.h"
#include "io/ship_file.h"
#include "world/ship.h"

// The mass needs the game's definitions; without them the
// ship still loads, its blocks just weigh nothing known.
static bool LoadDefinitions() {
    // Looks for both files first, so a missing one gives false without either loader being called.
    if (!PlatformFileExists(DataPath("config/text/materials").c_str()) ||
        !PlatformFileExists(DataPath("config/text/components").c_str())) {
        return false;
    }
    // Materials load first; if that returns 0, components are not tried.
    return LoadMaterialTable() != 0 && LoadComponentTable() != 0;
}

// Needs a non-null Summary, which ShipInfo checks before calling.
static void PrintShip(const Ship& ship, const ShipLoadReport& report, bool withMass) {
    const ShipSummary& summary = *ship.Summary;
    // Passing null to %s is undefined, so an unnamed ship prints an empty name.
    std::printf("name: %s\n", ship.Name != nullptr ? ship.Name : "");
    std::printf("version: %d\n", report.version);
    std::printf("groups: %d\n", report.groups);
    // The count is kept as whole billions plus a remainder. The LL constant makes the product
    // 64-bit: 3 billions and a remainder of 25 print 3000000025.
    std::printf("blocks: %lld\n", summary.BlockBillions * 1000000000LL + summary.BlockCount);
    std::printf("min: %u %u %u\n", summary.MinX, summary.MinY, summary.MinZ);
    std::printf("max: %u %u %u\n", summary.MaxX, summary.MaxY, summary.MaxZ);
    if (withMass) {
        std::printf("mass: %.2f\n", summary.Mass);
    } else {
        std::printf("mass: unknown\n");
    }
}

static int ShipInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: quarnel-tool ship-info FILE\n");
        return 1;
    }
    ErrorLogToFile(false);
    // Failure here is not fatal: the mass line reads unknown and the exit status is unaffected.
    const bool withMass = LoadDefinitions();
    Ship ship{};
    InitShip(ship);
    ShipLoadReport report{};
    // The order matters: the root is created before the file is read, and Summary is tested last,
    // once loading has succeeded. Any failure stops the chain.
    const bool loaded = CreateRoot(ship) && LoadShipFile(ship, args[0].c_str(), &report) && ship.Summary;
    if (loaded) {
        std::fflush(stdout);
        PrintShip(ship, report, withMass);
    } else {
        std::fprintf(stderr, "ship-info: %s cannot be opened or is not a ship file\n", args[0].c_str());
    }
    // Reached after success and failure alike, so a ship that loaded only partly is also released.
    FreeShip(ship);
    return loaded ? 0 : 1;
}

QUARNEL_TOOL_COMMAND(ship_info, "ship-info", "FILE  name, groups, blocks, box and mass of a ship file", ShipInfo);
