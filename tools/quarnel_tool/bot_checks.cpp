#include "bot_checks.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <vector>

#include "world/block_reads.h"
#include "world/block_tree.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

// A block as copies must agree on it: where, and what it is; temperature
// and the like drift on their own.
using BlockKey = std::array<uint16_t, 7>;

std::vector<BlockKey> SortedBlocks(uint16_t shipIndex) {
    std::vector<BlockKey> keys;
    ForEachBlock(WorldShips.Ships[shipIndex], [&](const TreeIndex& index, const Block& b, const GraphicBlock*) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        keys.push_back(BlockKey{shipIndex, x, y, z, static_cast<uint16_t>(b.Flags & 0x7f), b.Material, b.Component});
    });
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

std::string WorldDigestLine() {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    uint64_t blocks = 0;
    for (uint16_t i = 0; i < WorldShips.Count; ++i) {
        const std::vector<BlockKey> keys = SortedBlocks(i);
        blocks += keys.size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(keys.data()),
                                  keys.size() * sizeof(BlockKey));
    }
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash_final(&state, digest, sizeof digest);
    char hex[2 * crypto_generichash_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string("world ") + hex + " blocks " + std::to_string(blocks);
}

CellCheck CheckCells(const std::string& path) {
    CellCheck check;
    std::ifstream in(path);
    if (!in || WorldShips.Count == 0) return check;
    check.read = true;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int x, y, z;
        if (!(fields >> x >> y >> z) || !ValidCoordinate(x, y, z)) continue;
        ++check.listed;
        if (!BlockExists(WorldShips.Ships[0], x, y, z)) ++check.missing;
    }
    return check;
}
