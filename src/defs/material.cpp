#include "defs/material.h"

#include <algorithm>
#include <cstring>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "defs/text_scan.h"

std::vector<MaterialDef> MaterialTable(1);
uint8_t MaterialEnd = 0;
std::vector<MaterialCategory> MaterialCategories;

// Longest category list token kept before it is split (four full names and
// their separators fit with room to spare).
constexpr size_t kCategoryListWidth = 255;

// Splits "a|b|c|d" into the row's four category fields; names after the
// fourth are ignored, each name is cut to its field.
static void SplitMaterialCategories(MaterialDef& row, const char* list) {
    int slot = 0;
    const char* start = list;
    for (const char* p = list;; ++p) {
        if (*p != '|' && *p != '\0') continue;
        CopyField(row.categories[slot], kCategoryNameWidth, start, static_cast<size_t>(p - start));
        if (*p == '\0' || ++slot == kMaterialCategorySlots) return;
        start = p + 1;
    }
}

// Reads the seventeen items of one row; false when fewer were there.
static bool ReadMaterialRow(std::FILE* file, MaterialDef& row) {
    int32_t v[15];
    for (int32_t& value : v) {
        if (!ScanInt(file, value)) return false;
    }
    char list[kCategoryListWidth + 1];
    if (!ScanToken(file, row.soundClass, kSoundClassWidth)) return false;
    if (!ScanToken(file, list, kCategoryListWidth)) return false;
    row.code = static_cast<uint16_t>(v[0]);
    row.column2 = static_cast<uint16_t>(v[1]);
    row.density = static_cast<uint16_t>(v[2]);
    row.column4 = static_cast<uint16_t>(v[3]);
    row.column5 = static_cast<uint16_t>(v[4]);
    row.meltingPoint = static_cast<uint16_t>(v[5]);
    row.column7 = static_cast<uint16_t>(v[6]);
    row.column8 = static_cast<uint8_t>(v[7]);
    row.column9 = static_cast<uint8_t>(v[8]);
    row.column10 = static_cast<uint16_t>(v[9]);
    row.column11 = static_cast<uint16_t>(v[10]);
    row.red = static_cast<uint8_t>(v[11]);
    row.green = static_cast<uint8_t>(v[12]);
    row.blue = static_cast<uint8_t>(v[13]);
    row.opacity = static_cast<uint8_t>(v[14]);
    SplitMaterialCategories(row, list);
    return true;
}

uint8_t ReadMaterials(std::FILE* file, std::span<MaterialDef> table) {
    // The end row must fit both the table and the 8-bit end index.
    const size_t rowLimit = std::min<size_t>(kMaterialRowLimit, table.size() < 2 ? 0 : table.size() - 2);
    if (!RowsFit(file, rowLimit, "Too many rows in Materials file", "material")) return 0;
    size_t row = 1;
    int line = 0;
    // Blank lines are skipped uncounted, also before a comment and at the end.
    for (int next = SkipSpace(file); next != EOF; next = SkipSpace(file)) {
        if (next != '#') {
            // The file grew since it was counted.
            if (row > rowLimit) return static_cast<uint8_t>(LogError("Too many rows in Materials file"));
            if (!ReadMaterialRow(file, table[row])) {
                LogInfoInt("Error in Materials file on line", line + 1);
                return 0;
            }
            ++row;
        }
        SkipLine(file);
        ++line;
    }
    if (row >= table.size()) return 0;
    table[row].code = 0;
    return static_cast<uint8_t>(row);
}

uint8_t LoadMaterials(std::span<MaterialDef> table) {
    std::FILE* file = std::fopen(DataPath("config/text/materials").c_str(), "r");
    if (file == nullptr) return static_cast<uint8_t>(LogError("Unable to open Materials file"));
    const uint8_t end = ReadMaterials(file, table);
    std::fclose(file);
    return end;
}

uint8_t LoadMaterialTable() {
    MaterialTable.assign(kMaterialCapacity, MaterialDef{});
    MaterialEnd = LoadMaterials(MaterialTable);
    MaterialTable.resize(MaterialEnd == 0 ? 1 : MaterialEnd + 1);
    if (MaterialEnd == 0) LogError("Unable to load Materials Array");
    if (MaterialEnd == 1) LogWarning((DataPath("config/text/materials") + " holds no material row").c_str());
    return MaterialEnd;
}

int BuildMaterialCategories() {
    MaterialCategories = BuildBlockCategories(
        MaterialEnd, [](size_t row) { return MaterialTable[row].categories[0]; },
        [](size_t row, const std::string& name) {
            for (const char* category : MaterialTable[row].categories) {
                if (name == category) return true;
            }
            return false;
        },
        MaterialName);
    return static_cast<int>(MaterialCategories.size());
}

const MaterialDef& MaterialRow(size_t index) {
    // Before the table is loaded there is no row 0 either.
    static const MaterialDef kEmptyRow{};
    if (index < MaterialTable.size()) return MaterialTable[index];
    return MaterialTable.empty() ? kEmptyRow : MaterialTable[0];
}

const char* MaterialName(size_t index) {
    const MaterialDef& row = MaterialRow(index);
    return row.displayName.empty() ? "Unknown" : row.displayName.c_str();
}
