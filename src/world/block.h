// One cell of a ship's block tree. Every allocated Chunk holds 1000 of these
// whether its cells are filled or not, so the record stays at 16 bytes.
#pragma once

#include <cstdint>

// Values of the State bits.
constexpr uint8_t BlockEmpty = 0;
constexpr uint8_t BlockDamaged = 1;  // its GraphicBlock holds a DamageArray
constexpr uint8_t BlockWhole = 2;

// A placed block starts at 200.0 degrees, in quarter degrees.
constexpr uint16_t PlacedTemperature = 800;

struct Block {
    // bits 0-1 State, bits 2-4 Facing (1 to 6, 0 none), bits 5-6 Rotation,
    // bit 7 TempUnstable.
    uint8_t Flags;
    uint8_t Spare;         // zero; not interpreted
    uint16_t Material;     // row of the material table
    uint16_t Component;    // row of the component table
    uint16_t Temperature;  // quarter degrees
    uint32_t Aux;          // carried from the placement template
    uint16_t Aux2;         // the same
};

inline uint8_t BlockState(const Block& block) { return block.Flags & 0x03; }
// Facing codes: the side a block's model faces. 0 in the build block asks
// for automatic facing.
enum FacingCode : uint8_t {
    FacingAutomatic = 0,
    FacingMinusZ = 1,
    FacingMinusY = 2,
    FacingPlusZ = 3,
    FacingMinusX = 4,
    FacingPlusY = 5,
    FacingPlusX = 6,
};

inline uint8_t BlockFacing(const Block& block) { return (block.Flags >> 2) & 0x07; }
inline uint8_t BlockRotation(const Block& block) { return (block.Flags >> 5) & 0x03; }
inline bool BlockTempUnstable(const Block& block) { return (block.Flags & 0x80) != 0; }

inline void SetBlockState(Block& block, uint8_t state) {
    block.Flags = static_cast<uint8_t>((block.Flags & ~0x03) | (state & 0x03));
}
inline void SetBlockFacing(Block& block, uint8_t facing) {
    block.Flags = static_cast<uint8_t>((block.Flags & ~0x1c) | ((facing & 0x07) << 2));
}
inline void SetBlockRotation(Block& block, uint8_t rotation) {
    block.Flags = static_cast<uint8_t>((block.Flags & ~0x60) | ((rotation & 0x03) << 5));
}
inline void SetBlockTempUnstable(Block& block, bool unstable) {
    block.Flags = static_cast<uint8_t>((block.Flags & ~0x80) | (unstable ? 0x80 : 0));
}

static_assert(sizeof(Block) == 16, "every allocated Chunk holds 1000 Blocks");
