#include "defs/language.h"

#include <cstring>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "defs/text_scan.h"

std::array<std::string, kInterfaceTextCapacity> InterfaceTexts;

// One "%d %s" pair of a name section.
enum class PairResult { kPair, kMalformed, kEnd };

static PairResult ReadPair(std::FILE* file, int32_t& code, char* name) {
    if (!ScanInt(file, code)) {
        // Drop the offending token, so a bad token is read only once.
        return DropToken(file) ? PairResult::kMalformed : PairResult::kEnd;
    }
    // A number with no name after it counts as the end of the file, not as a malformed pair.
    return ScanToken(file, name, kDisplayNameWidth) ? PairResult::kPair : PairResult::kEnd;
}

static constexpr const char* kMaterialsStart = "0 #MatStart";

// Reads the interface lines up to "0 #MatStart"; false at an early end.
// Texts of an earlier file never outlive it.
static bool ReadInterfaceTexts(std::FILE* file) {
    InterfaceTexts.fill(std::string());
    std::string line;
    bool warned = false;
    for (int k = 1; ReadLine(file, line, kInterfaceLineWidth); ++k) {
        if (k < kInterfaceTextCapacity) {
            InterfaceTexts[k] = line;
        } else if (!warned) {
            LogWarning("Too many interface lines in language file; lines past 1023 are dropped");
            warned = true;
        }
        if (line == kMaterialsStart) {
            if (k <= kLastNamedText)
                LogInfoInt("Language file has fewer interface texts than the game names; English stands in from line",
                           k);
            return true;
        }
    }
    return false;
}

static void NameMaterial(int32_t code, const char* name) {
    // The first row with the code takes the name. A code without a row is passed over silently,
    // while NameComponent logs it.
    for (size_t i = 1; i < MaterialEnd && i < MaterialTable.size(); ++i) {
        if (MaterialTable[i].code == code) {
            MaterialTable[i].displayName = name;
            return;
        }
    }
}

static void NameComponent(int32_t code, const char* name) {
    for (size_t i = 1; i < ComponentEnd && i < ComponentTable.size(); ++i) {
        if (ComponentTable[i].code == code) {
            ComponentTable[i].displayName = name;
            return;
        }
    }
    LogInfoInt("Excess UID in language file:", code);
}

// Reads pairs up to the one named endToken; false at an early end.
static bool ReadNames(std::FILE* file, const char* endToken, const char* malformedLine,
                      void (*setName)(int32_t, const char*)) {
    for (;;) {
        int32_t code = 0;
        char name[kDisplayNameWidth + 1];
        const PairResult result = ReadPair(file, code, name);
        if (result == PairResult::kEnd) return false;
        // ReadPair has already dropped the bad token, so the loop moves on: in "x 12 Steel" the x
        // costs one log line and code 12 still gets its name.
        if (result == PairResult::kMalformed) {
            LogInfo(malformedLine);
            continue;
        }
        // The closing pair carries code 0 and must name no row; the end itself is recognised by
        // the name alone.
        if (code != 0) setName(code, name);
        if (std::strcmp(name, endToken) == 0) return true;
    }
}

// Parts and stages without a name of their own borrow their base row's.
static void NameUnnamedComponents() {
    // Rising order matters: row 12 with offset -2 copies the name of row 10, which is settled by
    // then. A row pointing ahead to one that is still empty becomes "Unknown".
    for (size_t i = 1; i < ComponentEnd && i < ComponentTable.size(); ++i) {
        ComponentDef& row = ComponentTable[i];
        if (!row.displayName.empty()) continue;
        const long target = static_cast<long>(i) + row.variantOffset;
        const bool borrows = row.variantOffset != 0 && target > 0 && target < static_cast<long>(ComponentEnd);
        row.displayName = borrows ? ComponentTable[target].displayName : std::string();
        if (row.displayName.empty()) row.displayName = "Unknown";
    }
}

int ReadLanguage(std::FILE* file) {
    // The && stops at the first section that ends early, since the later ones would find no input.
    // Unnamed components are filled in either way.
    const bool complete = ReadInterfaceTexts(file) &&
                          ReadNames(file, "#ComStart", "Error in language file in Material section", NameMaterial) &&
                          ReadNames(file, "#CatStart", "Error in language file in Component section", NameComponent);
    if (!complete) LogWarning("Language file ends early; the texts and names after that point are missing");
    NameUnnamedComponents();
    return LogInfo("Successfully loaded language file!");
}

std::FILE* OpenLanguageFile() {
    // The option names a file in config/language/ and nothing else.
    const char* name = GameOptions.language;
    if (name[0] == '\0' || name[0] == '.' || std::strpbrk(name, "/\\:") != nullptr) return nullptr;
    return std::fopen(DataPath(std::string("config/language/") + name).c_str(), "r");
}

int LoadLanguage() {
    std::FILE* file = OpenLanguageFile();
    if (file == nullptr) return LogError("Could not open language file!");
    const int result = ReadLanguage(file);
    std::fclose(file);
    return result;
}

const char* InterfaceText(int number) {
    // The pointer leads into InterfaceTexts and lasts until that entry is written again.
    return number >= 0 && number < kInterfaceTextCapacity ? InterfaceTexts[number].c_str() : "";
}

const char* InterfaceTextOr(int number, const char* fallback) {
    const char* text = InterfaceText(number);
    return text[0] == '\0' || std::strcmp(text, kMaterialsStart) == 0 ? fallback : text;
}

std::string FillText(const char* pattern, const std::string& first, const std::string& second) {
    std::string filled;
    for (const char* at = pattern; *at != '\0'; ++at) {
        if (at[0] == '{' && (at[1] == '1' || at[1] == '2') && at[2] == '}') {
            filled += at[1] == '1' ? first : second;
            at += 2;
        } else {
            filled += *at;
        }
    }
    return filled;
}
