// The material table: one MaterialDef per row of config/text/materials, and
// the block-menu categories built from it. Blocks hold row indexes; ship files
// and the language file refer to materials by code. Loaded once at start-up,
// read-only afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "defs/block_category.h"

// Rows allocated before loading; the table is shrunk to its end index + 1.
constexpr int kMaterialCapacity = 1024;
// Data rows the 8-bit end index can hold (rows 1 to 254, end row 255).
constexpr int kMaterialRowLimit = 254;
// Field widths, without the terminator.
constexpr int kCategoryNameWidth = 31;
constexpr int kSoundClassWidth = 63;
constexpr int kMaterialCategorySlots = 4;

struct MaterialDef {
    uint16_t code = 0;          // 0 marks the end row
    std::string displayName;    // set by the language file; empty until then
    uint16_t column2 = 0;       // kept, unused
    uint16_t density = 0;       // mass of a full block
    uint16_t column4 = 0;       // kept, unused
    uint16_t column5 = 0;       // kept, unused
    uint16_t meltingPoint = 0;  // whole degrees, kept
    uint16_t column7 = 0;       // kept, unused
    uint8_t column8 = 0;        // kept, unused
    uint8_t column9 = 0;        // kept, unused
    uint16_t column10 = 0;      // kept, unused
    uint16_t column11 = 0;      // kept, unused
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t opacity = 0;                         // 255 opaque, lower translucent
    char soundClass[kSoundClassWidth + 1] = {};  // picks the placement sounds
    char categories[kMaterialCategorySlots][kCategoryNameWidth + 1] = {};
};

using MaterialCategory = BlockCategory;

// Rows 0 to MaterialEnd: row 0 all zero, the end row has code 0.
extern std::vector<MaterialDef> MaterialTable;
// Index of the end row (loaded rows + 1).
extern uint8_t MaterialEnd;
// Category 0 is "debug", 1 is "Common", the rest in order of first use.
extern std::vector<MaterialCategory> MaterialCategories;

// Reads config/text/materials into table rows 1.. (table zero-filled, at least
// two rows). Returns the end index, or 0 on failure after its own log line.
uint8_t LoadMaterials(std::span<MaterialDef> table);
// The same over an open stream; LoadMaterials and the fuzzer use it.
uint8_t ReadMaterials(std::FILE* file, std::span<MaterialDef> table);
// Start-up step: allocates kMaterialCapacity rows into MaterialTable, loads,
// shrinks to MaterialEnd + 1 rows. Returns MaterialEnd, or 0 on failure after
// the error line "Unable to load Materials Array".
uint8_t LoadMaterialTable();
// Builds MaterialCategories from MaterialTable, after the display names were
// set. Returns the number of categories.
int BuildMaterialCategories();

// Row by index; any index past the table answers the empty row 0.
const MaterialDef& MaterialRow(size_t index);
// The display name, or "Unknown" when the language file named none.
const char* MaterialName(size_t index);
