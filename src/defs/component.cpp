#include "defs/component.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "defs/options.h"
#include "defs/text_scan.h"

// Starts with one default row, so index 0 exists before loading, though its models are still null.
std::vector<ComponentDef> ComponentTable(1);
uint16_t ComponentEnd = 0;
std::vector<ComponentCategory> ComponentCategories;
uint16_t PhaseComponents[3] = {};
Relaxed<uint16_t> RockComponentRow{0};

// Longest category token kept before it is split.
constexpr size_t kCategoryListWidth = 255;
// The component code whose row the asteroid generator builds from.
constexpr uint16_t kRockCode = 215;
// In the same order as PhaseComponents: the row with code 850 goes to index 1.
constexpr uint16_t kPhaseCodes[3] = {800, 850, 900};

// Column 13: the first name, then after each "|" the second name afresh.
static void SplitComponentCategories(ComponentDef& row, const char* list) {
    const char* bar = std::strchr(list, '|');
    // A list "a|b|c" ends as "a" and "c", because each later name replaces the second one.
    CopyField(row.categories[0], kCategoryNameWidth, list, bar ? static_cast<size_t>(bar - list) : std::strlen(list));
    // Without a bar the loop below never runs, so the second name has to be emptied here.
    row.categories[1][0] = '\0';
    while (bar != nullptr) {
        const char* start = bar + 1;
        bar = std::strchr(start, '|');
        CopyField(row.categories[1], kCategoryNameWidth, start,
                  bar ? static_cast<size_t>(bar - start) : std::strlen(start));
    }
}

// A model name names a file in the models folder and nothing else: no
// folder separators, no leading dot, so it cannot climb out of it.
static bool IsPlainFileName(const char* name) {
    if (name[0] == '\0' || name[0] == '.') return false;
    for (const char* p = name; *p != '\0'; ++p) {
        // isalnum is undefined for negative values, which a plain char above 127 may have.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

// Reads the thirteen items of one row; false when fewer were there.
static bool ReadComponentRow(std::FILE* file, ComponentDef& row, char* modelName) {
    int32_t v[7];
    for (int32_t& value : v) {
        if (!ScanInt(file, value)) return false;
    }
    int32_t variant = 0;
    int32_t step = 0;
    char list[kCategoryListWidth + 1];
    if (!ScanToken(file, modelName, kModelNameWidth) || !ScanToken(file, row.keyword, kKeywordWidth) ||
        !ScanInt(file, variant) || !ScanToken(file, row.column11, kColumn11Width) || !ScanInt(file, step) ||
        !ScanToken(file, list, kCategoryListWidth)) {
        return false;
    }
    // The numbers are stored only once all thirteen items were read; the keyword and column 11
    // went straight into the row above.
    row.code = static_cast<uint16_t>(v[0]);
    row.column2 = v[1];
    row.column3 = static_cast<int16_t>(v[2]);
    row.column4 = static_cast<int16_t>(v[3]);
    row.lightRed = static_cast<uint8_t>(v[4]);
    row.lightGreen = static_cast<uint8_t>(v[5]);
    row.lightBlue = static_cast<uint8_t>(v[6]);
    row.variantOffset = static_cast<int8_t>(variant);
    row.animationStep = static_cast<int8_t>(step);
    row.animationTimerStart = row.animationStep != 0 ? 17 : 255;
    SplitComponentCategories(row, list);
    return true;
}

static bool AllocateModels(ComponentDef& row) {
    // The nothrow form answers null instead of throwing, which the return line checks. The
    // trailing parentheses zero the voxels, and GiveEmptyModels relies on that for its empty
    // models.
    row.model.reset(new (std::nothrow) ModelVoxel[kModelVoxels]());
    row.visibleModel.reset(new (std::nothrow) ModelVoxel[kModelVoxels]());
    return row.model != nullptr && row.visibleModel != nullptr;
}

// Allocates and loads the row's model and visible model; false after the
// reader's error lines.
static bool LoadRowModels(ComponentDef& row, const char* modelName) {
    if (!AllocateModels(row)) return LogError("Couldn't allocate enough memory for graphics data");
    if (!IsPlainFileName(modelName)) {
        LogInfoText("Component Graphic file name must be a plain file name:", modelName);
        return LogError("Couldn't load graphics file");
    }
    row.fillPercent = LoadComponentModel(row.model.get(), modelName, row.modelOpaque, row.modelTranslucent);
    // A fill of 0 stands for a failed load, so no row from the file is accepted with it.
    if (row.fillPercent == 0) return LogError("Couldn't load graphics file");
    // Derived from the full model, so it has to follow the load.
    BuildVisibleModel(row.model.get(), row.visibleModel.get(), row.visibleOpaque, row.visibleTranslucent);
    return true;
}

uint16_t ReadComponents(std::FILE* file, std::span<ComponentDef> table) {
    const size_t rowLimit = std::min<size_t>(kComponentRowLimit, table.size() < 2 ? 0 : table.size() - 2);
    if (!RowsFit(file, rowLimit, "Too many rows in Components file", "component")) return 0;
    size_t row = 1;
    int line = 0;
    for (int next = SkipSpace(file); next != EOF; next = SkipSpace(file)) {
        if (next != '#') {
            // The file grew since it was counted.
            if (row > rowLimit) return static_cast<uint16_t>(LogError("Too many rows in Components file"));
            char modelName[kModelNameWidth + 1];
            if (!ReadComponentRow(file, table[row], modelName)) {
                LogInfoInt("Error in Components file on line", line + 1);
                return 0;
            }
            if (!LoadRowModels(table[row], modelName)) return 0;
            if (table[row].code == kRockCode) RockComponentRow = static_cast<uint16_t>(row & 0x3ff);
            ++row;
        }
        SkipLine(file);
        ++line;
    }
    if (row >= table.size()) return 0;
    table[row].code = 0;
    return static_cast<uint16_t>(row);
}

uint16_t LoadComponents(std::span<ComponentDef> table) {
    std::FILE* file = std::fopen(DataPath("config/text/components").c_str(), "r");
    if (file == nullptr) return static_cast<uint16_t>(LogError("Unable to open Components file"));
    const uint16_t end = ReadComponents(file, table);
    std::fclose(file);
    return end;
}

// Row 0 and the end row get all-empty models, so every row of the table can
// be drawn and ray-tested without a null check.
static bool GiveEmptyModels(ComponentDef& row) {
    if (!AllocateModels(row)) return LogError("Couldn't allocate enough memory for graphics data");
    BuildVisibleModel(row.model.get(), row.visibleModel.get(), row.visibleOpaque, row.visibleTranslucent);
    return true;
}

uint16_t LoadComponentTable() {
    // Sized for the largest table the game accepts. Only the used part is moved out, and the rest
    // is freed on return.
    std::unique_ptr<ComponentDef[]> rows(new (std::nothrow) ComponentDef[kComponentCapacity]);
    if (rows == nullptr) return static_cast<uint16_t>(LogError("Unable to allocate component graphic space."));
    ComponentEnd = LoadComponents(std::span<ComponentDef>(rows.get(), kComponentCapacity));
    ComponentTable.clear();
    if (ComponentEnd == 0) {
        // Keeps row 0 in place after a failed load, as ComponentRow falls back on it.
        ComponentTable.resize(1);
        return static_cast<uint16_t>(LogError("Unable to load Components Array in main program"));
    }
    ComponentTable.reserve(ComponentEnd + 1);
    // The end row is included: 40 components give a ComponentEnd of 41 and a table of 42 rows.
    for (size_t i = 0; i <= ComponentEnd; ++i) ComponentTable.push_back(std::move(rows[i]));
    // The reader gives models only to rows it fills from the file, so these two still have none.
    if (!GiveEmptyModels(ComponentTable[0]) || !GiveEmptyModels(ComponentTable[ComponentEnd])) {
        ComponentEnd = 0;
        return static_cast<uint16_t>(LogError("Unable to load Components Array in main program"));
    }
    return ComponentEnd;
}

bool FindPhaseComponents() {
    // Index 0 means not found. Clearing first keeps a second search from reporting rows of an
    // earlier table. When a code occurs twice, the later row is kept.
    for (uint16_t& index : PhaseComponents) index = 0;
    for (size_t i = 0; i < ComponentEnd && i < ComponentTable.size(); ++i) {
        for (int phase = 0; phase < 3; ++phase) {
            if (ComponentTable[i].code == kPhaseCodes[phase]) PhaseComponents[phase] = static_cast<uint16_t>(i);
        }
    }
    return PhaseComponents[0] != 0 && PhaseComponents[1] != 0 && PhaseComponents[2] != 0;
}

int BuildComponentCategories() {
    ComponentCategories = BuildBlockCategories(
        ComponentEnd, [](size_t row) { return ComponentTable[row].categories[0]; },
        [](size_t row, const std::string& name) {
            // Parts and stages of a component are placed through their base row.
            const ComponentDef& def = ComponentTable[row];
            // A row is listed under both its names, but only first names create categories. A
            // second name has an effect only if it matches "debug", "Common" or some row's first
            // name.
            return def.variantOffset == 0 && (name == def.categories[0] || name == def.categories[1]);
        },
        ComponentName);
    return 1;
}

const ComponentDef& ComponentRow(size_t index) {
    // Before the table is loaded there is no row 0 either.
    static const ComponentDef kEmptyRow = [] {
        ComponentDef row{};
        row.model = std::make_unique<ModelVoxel[]>(kModelVoxels);
        row.visibleModel = std::make_unique<ModelVoxel[]>(kModelVoxels);
        BuildVisibleModel(row.model.get(), row.visibleModel.get(), row.visibleOpaque, row.visibleTranslucent);
        return row;
    }();
    // An index beyond the table falls back to row 0, so callers always get a valid reference. It
    // lasts only until the table is loaded again.
    if (index < ComponentTable.size()) return ComponentTable[index];
    return ComponentTable.empty() ? kEmptyRow : ComponentTable[0];
}

const char* ComponentName(size_t index) {
    const ComponentDef& row = ComponentRow(index);
    // The pointer belongs to the row's own string, so it must not be kept across a reload of the
    // table.
    return row.displayName.empty() ? "Unknown" : row.displayName.c_str();
}
