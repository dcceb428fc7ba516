// quarnel-tool asteroid: the size-1 asteroid a seed gives, as a ship file.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "io/ship_file.h"
#include "world/asteroid.h"
#include "world/ship.h"

// A whole decimal number from 0 to 2^32 - 1, nothing else.
static bool ParseSeed(const std::string& text, uint32_t& seed) {
    // strtoull would accept leading spaces and a sign, and would turn -1 into a huge number, so
    // the first character must be a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // errno catches numbers too big for 64 bits, the end pointer catches trailing text as in 12x,
    // and the last test catches 4294967296 and above.
    if (errno != 0 || *end != '\0' || value > UINT32_MAX) return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

static int WriteAsteroid(uint32_t seed, const char* path) {
    if (LoadMaterialTable() == 0 || LoadComponentTable() == 0) {
        std::fprintf(stderr, "asteroid: the definitions in config/ cannot be loaded\n");
        return 1;
    }
    Ship ship{};
    InitShip(ship);
    const int64_t centre[3] = {0, 0, 0};
    // Each step runs only if the one before it succeeded. Keeping made and saved apart lets the
    // error message tell a failed generation from a failed write.
    const bool made = CreateRoot(ship) && GenerateAsteroid(1, centre, ship, seed);
    const bool saved = made && SaveShipFile(ship, path);
    if (saved) {
        std::printf("seed: %u\n", seed);
        std::printf("blocks: %d\n", ship.Summary != nullptr ? ship.Summary->BlockCount : 0);
    } else {
        std::fprintf(stderr, "asteroid: could not %s %s\n", made ? "write" : "generate the asteroid for", path);
    }
    // Reached on success and failure alike, and only after the summary has been read for the block
    // count.
    FreeShip(ship);
    return saved ? 0 : 1;
}

static int Asteroid(const std::vector<std::string>& args) {
    uint32_t seed = 0;
    if (args.size() != 2 || !ParseSeed(args[0], seed)) {
        std::fprintf(stderr, "usage: quarnel-tool asteroid SEED OUT.sts (SEED 0 to 4294967295)\n");
        return 1;
    }
    ErrorLogToFile(false);
    return WriteAsteroid(seed, args[1].c_str());
}

// The registrar's constructor adds the command to ToolCommands during static initialisation, so no
// other list needs editing.
QUARNEL_TOOL_COMMAND(asteroid, "asteroid", "SEED OUT.sts  write the size-1 asteroid of a seed", Asteroid);
