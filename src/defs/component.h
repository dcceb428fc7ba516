// The component table: one ComponentDef per row of config/text/components,
// each with its voxel model and visible model, plus the block-menu categories
// and the three phase-change rows. Blocks hold row indexes. Loaded once at
// start-up, read-only afterwards.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/relaxed.h"
#include "defs/block_category.h"
#include "defs/component_model.h"
#include "defs/material.h"

// Rows allocated before loading; the table is shrunk to its end index + 1.
constexpr int kComponentCapacity = 0x4000;
// Data rows that fit: rows 1 to 16382, end row 16383.
constexpr int kComponentRowLimit = kComponentCapacity - 2;
// Field widths, without the terminator.
constexpr int kKeywordWidth = 63;
constexpr int kColumn11Width = 127;
constexpr int kModelNameWidth = 63;

struct ComponentDef {
    uint16_t code = 0;           // the kind; 0 marks the end row
    std::string displayName;     // set by the language file
    int32_t column2 = 0;         // kept, unused
    int16_t column3 = 0;         // kept, unused
    int16_t column4 = 0;         // kept, unused
    uint8_t fillPercent = 0;     // 1-100, from the model; mass share
    uint16_t visibleOpaque = 0;  // counts over the visible model
    uint16_t visibleTranslucent = 0;
    uint16_t modelOpaque = 0;  // counts over the whole model
    uint16_t modelTranslucent = 0;
    // kModelVoxels records each on every row of the loaded table, row 0 and
    // the end row included (all empty there).
    std::unique_ptr<ModelVoxel[]> model;
    std::unique_ptr<ModelVoxel[]> visibleModel;
    uint8_t lightRed = 0;  // any of the three not 0: a light source
    uint8_t lightGreen = 0;
    uint8_t lightBlue = 0;
    char keyword[kKeywordWidth + 1] = {};    // "debug", "plating", "door", ...
    char column11[kColumn11Width + 1] = {};  // kept, unused
    int8_t variantOffset = 0;                // not 0: a part or stage of row (index + offset)
    char categories[2][kCategoryNameWidth + 1] = {};
    int8_t animationStep = 0;         // row offset of the next animation stage
    uint8_t animationTimerStart = 0;  // 17 when animated, else 255
};

using ComponentCategory = BlockCategory;

// Rows 0 to ComponentEnd: row 0 all zero, the end row has code 0.
extern std::vector<ComponentDef> ComponentTable;
// Index of the end row (loaded rows + 1).
extern uint16_t ComponentEnd;
// Category 0 is "debug", 1 is "Common", the rest in order of first use.
extern std::vector<ComponentCategory> ComponentCategories;
// Rows of the phase-change components, codes 800, 850 and 900 in that order.
extern uint16_t PhaseComponents[3];
// 10 bits: the row of the asteroid rock, code 215, found by the last load.
extern Relaxed<uint16_t> RockComponentRow;

// Reads config/text/components and every model it names into table rows 1..
// (table default-filled, at least two rows); sets RockComponentRow from
// the row of code 215. Returns the end index, or 0 on
// failure after its own log lines.
uint16_t LoadComponents(std::span<ComponentDef> table);
// The same over an open stream; LoadComponents and the fuzzer use it.
uint16_t ReadComponents(std::FILE* file, std::span<ComponentDef> table);
// Start-up steps: allocates kComponentCapacity rows into ComponentTable,
// loads, shrinks to ComponentEnd + 1 rows and gives row 0 and the end row
// empty models. Returns ComponentEnd, or 0 on failure after its error line
// ("Unable to allocate component graphic space." or "Unable to load
// Components Array in main program").
uint16_t LoadComponentTable();
// Locates codes 800, 850 and 900 (the last row of each wins). Returns true
// when all three exist.
bool FindPhaseComponents();
// Builds ComponentCategories after the display names were set. Returns 1.
int BuildComponentCategories();

// Row by index; any index past the table answers the empty row 0.
const ComponentDef& ComponentRow(size_t index);
// The display name, or "Unknown" when none was set.
const char* ComponentName(size_t index);
