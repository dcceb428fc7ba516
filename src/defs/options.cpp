#include "defs/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "core/durable_file.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/platform.h"

Options GameOptions;

namespace {

// The values serve as indexes into kSections, and SwitchTarget's result is cast back to this type,
// so both must keep the same order.
enum class Section { Int, Float, Char, Controls };

using IntField = std::variant<Relaxed<uint8_t> Options::*, Relaxed<uint16_t> Options::*, Relaxed<uint32_t> Options::*>;

// Ties a key to a member of one of three widths; the variant lets a single table hold them all.
// bits may be smaller than the member, as with the 1-bit switches.
struct IntKey {
    const char* key;
    IntField field;
    int bits;  // the field keeps the low bits of the value read
};

struct FloatKey {
    const char* key;
    Relaxed<float> Options::*field;
};

struct TextKey {
    const char* key;
    char (Options::*field)[kOptionTextWidth + 1];
};

// Every key in the order the file is written.
const IntKey kIntKeys[] = {
    {"AntiAliasing", &Options::antiAliasing, 5},
    {"FullScreen", &Options::fullScreen, 1},
    {"ScreenWidth", &Options::screenWidth, 16},
    {"ScreenHeight", &Options::screenHeight, 16},
    {"InvertMouse", &Options::invertMouse, 1},
    {"FOV", &Options::fov, 8},
    {"FrustumCull", &Options::frustumCull, 1},
    {"Tutorial", &Options::tutorial, 1},
    {"ShowReticle", &Options::showReticle, 1},
    {"ThreadedInput", &Options::threadedInput, 1},
    {"ExplosionBounce", &Options::explosionBounce, 1},
    {"ExplosionFade", &Options::explosionFade, 8},
    {"HighResDiameter", &Options::highResDiameter, 16},
    {"MidResDiameter", &Options::midResDiameter, 16},
    {"LowResDiameter", &Options::lowResDiameter, 16},
    {"HighResBlocks", &Options::highResBlocks, 16},
    {"MidResBlocks", &Options::midResBlocks, 16},
    {"LowResBlocks", &Options::lowResBlocks, 16},
    {"ExperimentalLight", &Options::experimentalLight, 1},
    {"Flashlight", &Options::flashlight, 1},
    {"Crosshair", &Options::crosshair, 1},
    {"HighQualityTransparency", &Options::highQualityTransparency, 1},
    {"HighQualityFlashlight", &Options::highQualityFlashlight, 1},
    {"TargetFPS", &Options::targetFps, 8},
    {"MesaGPU", &Options::mesaGpu, 1},
    {"DisableSound", &Options::disableSound, 1},
    {"DistanceScale", &Options::distanceScale, 4},
    {"MaxSpeed", &Options::maxSpeed, 32},
    {"SinglePlayer", &Options::singlePlayer, 1},
    {"EightCache", &Options::eightCache, 1},
    {"QuadCache", &Options::quadCache, 1},
    {"MaxVoxels", &Options::maxVoxels, 32},
    {"LevelOfDetail", &Options::levelOfDetail, 1},
    {"CachePerFrame", &Options::cachePerFrame, 16},
    {"MinFrameRate", &Options::minFrameRate, 8},
    {"StealCpu", &Options::stealCpu, 1},
    {"StarLight", &Options::starLight, 8},
    {"AmbientOcclusion", &Options::ambientOcclusion, 1},
};

const FloatKey kFloatKeys[] = {
    {"MouseSensitivity", &Options::mouseSensitivity},
    {"GuiScaleX", &Options::guiScaleX},
    {"GuiScaleY", &Options::guiScaleY},
    {"SoundVolume", &Options::soundVolume},
    {"MusicVolume", &Options::musicVolume},
    {"InertialDampening", &Options::inertialDampening},
    {"ExplosionScale", &Options::explosionScale},
    {"InterfaceScale", &Options::interfaceScale},
};

const TextKey kTextKeys[] = {
    {"Language", &Options::language},
    {"PlayerName", &Options::playerName},
    {"ServerURL", &Options::serverUrl},
};

}  // namespace

// The array size is fixed by kControlOptionCount: a row too many does not compile, but a missing
// one leaves an entry without a key for the loops that walk the table.
const ControlOption kControlOptions[kControlOptionCount] = {
    {"Use", &Options::keyUse},
    {"BlockSelect", &Options::keyBlockSelect},
    {"MoveForward", &Options::keyMoveForward},
    {"MoveBackward", &Options::keyMoveBackward},
    {"MoveLeft", &Options::keyMoveLeft},
    {"MoveRight", &Options::keyMoveRight},
    {"MoveUp", &Options::keyMoveUp},
    {"MoveDown", &Options::keyMoveDown},
    {"Stop", &Options::keyStop},
    {"ToggleFlashlight", &Options::keyFlashlight},
    {"Screenshot", &Options::keyScreenshot},
    {"ToggleFullScreen", &Options::keyFullScreen},
    {"TextEntry", &Options::keyTextEntry},
    {"ToggleTutorial", &Options::keyTutorial},
    {"MainMouse", &Options::mainMouse},
    {"SecondaryMouse", &Options::secondaryMouse},
    {"ThirdMouse", &Options::thirdMouse},
};

namespace {

struct SectionInfo {
    const char* switchKey;
    const char* errorLine;
};

// In the order of Section. A switch key is looked up here before the key tables are tried.
const SectionInfo kSections[] = {
    {"SwitchToInt", "Error in int section of config/text/options on line"},
    {"SwitchToFloat", "Error in float section of config/text/options on line"},
    {"SwitchToChar", "Error in String section of config/text/options on line"},
    {"SwitchToControls", "Error in controls section of config/text/options on line"},
};

const char* const kDefaultServer = "play.quarnel.example";

// Whitespace-separated tokens of the options file, each cut to the option
// width. A number that does not fill its token leaves the rest as the next
// token, the way formatted scanning does.
class TokenReader {
public:
    // The file stays the caller's to close; ReadOptionsFile does so after its loop.
    explicit TokenReader(FILE* file) : file_(file) {}

    // False at the end of the file. Sets cut when the token was longer than the width.
    bool Next(char (&token)[kOptionTextWidth + 1], bool& cut) {
        cut = false;
        if (!pending_.empty()) {
            // The leftover comes from a token that was already within the width, so it fits with
            // its terminator. cut stays false because any shortening was reported when the token
            // was first read.
            std::memcpy(token, pending_.data(), pending_.size() + 1);
            pending_.clear();
            return true;
        }
        int c = std::fgetc(file_);
        while (c != EOF && IsSpace(c)) c = std::fgetc(file_);
        if (c == EOF) return false;
        int length = 0;
        while (c != EOF && !IsSpace(c)) {
            // The excess is read and dropped, so the tail of a long token does not turn up as the
            // next key.
            if (length < kOptionTextWidth) token[length++] = static_cast<char>(c);
            else cut = true;
            c = std::fgetc(file_);
        }
        token[length] = '\0';
        return true;
    }

    // A text value: a plain token, or one in double quotes (with \\, \" and
    // \n, \r, \t inside), which may hold blanks or be empty. False at the
    // end of the file; open stays true when the quotes were not closed
    // before the line ended.
    bool NextText(char (&token)[kOptionTextWidth + 1], bool& cut, bool& open) {
        open = false;
        if (!pending_.empty()) return Next(token, cut);
        const int first = SkipSpace();
        if (first == EOF) return false;
        // Next has to see the token from its first character. One character is also as much
        // push-back as the C library guarantees.
        std::ungetc(first, file_);
        if (first != '"') return Next(token, cut);
        std::fgetc(file_);
        cut = false;
        int length = 0;
        // The loop test sees only the character read fresh in each round. An escaped quote is
        // fetched inside the body, so it is stored and does not end the text.
        for (int c = std::fgetc(file_); c != '"'; c = std::fgetc(file_)) {
            const bool escape = c == '\\';
            if (escape) c = std::fgetc(file_);
            // Checked after the escape is fetched, so a backslash at the end of a line cannot
            // carry the text on. The line end is used up and the next pair starts on the following
            // line.
            if (c == EOF || c == '\n' || c == '\r') {
                open = true;
                break;
            }
            if (escape) c = Unescape(c);
            if (length < kOptionTextWidth) token[length++] = static_cast<char>(c);
            else cut = true;
        }
        token[length] = '\0';
        return true;
    }

    // Copies the text, since the caller's buffer is local to ReadPair. One slot is enough because
    // Next empties it before handing the token out.
    void PushBack(const char* rest) { pending_ = rest; }

private:
    int SkipSpace() {
        int c = std::fgetc(file_);
        while (c != EOF && IsSpace(c)) c = std::fgetc(file_);
        return c;
    }

    // The character an escape stands for.
    static int Unescape(int c) {
        if (c == 'n') return '\n';
        if (c == 'r') return '\r';
        if (c == 't') return '\t';
        // Covers the backslash and the quote; any other escape just loses its backslash, so \q
        // gives q.
        return c;
    }

    static bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    FILE* file_;
    std::string pending_;
};

// One value of the current section's format.
struct OptionValue {
    int64_t number = 0;
    float real = 0.0f;
    char text[kOptionTextWidth + 1] = {};
};

// Reads a key and a value; answers how many of the two were read.
int ReadPair(TokenReader& tokens, Section section, char (&key)[kOptionTextWidth + 1], OptionValue& value, bool& cut) {
    bool keyCut = false;
    bool valueCut = false;
    if (!tokens.Next(key, keyCut)) return 0;
    char token[kOptionTextWidth + 1];
    if (section == Section::Char) {
        bool open = false;
        const bool haveText = tokens.NextText(value.text, valueCut, open);
        cut = keyCut || valueCut;
        // An unclosed text counts as missing, so a half-read value does not replace the option.
        return haveText && !open ? 2 : 1;
    }
    const bool haveValue = tokens.Next(token, valueCut);
    cut = keyCut || valueCut;
    if (!haveValue) return 1;
    char* end = token;
    if (section == Section::Float) value.real = std::strtof(token, &end);
    else value.number = std::strtoll(token, &end, 10);
    // No number starts here, so the token is handed back as the next key. In "FOV FrustumCull 1",
    // FOV goes without a value and FrustumCull still gets its 1.
    if (end == token) {
        tokens.PushBack(token);
        return 1;
    }
    // In the int section "FOV 90.5" gives 90, and ".5" is read as the next key. The key after it
    // is not a number and is handed back in turn, so the pairs fall into step again.
    if (*end != '\0') tokens.PushBack(end);
    return 2;
}

// The section a switch key names, or -1.
int SwitchTarget(const char* key) {
    // The 4 is the number of rows in kSections and has to grow with it.
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(key, kSections[i].switchKey) == 0) return i;
    }
    return -1;
}

void StoreInt(const IntKey& entry, int64_t value) {
    // Only the low bits survive, with no clamping to a range: "FOV 300" is stored as 300 - 256 =
    // 44, and -1 in an 8-bit option as 255.
    uint32_t bits = static_cast<uint32_t>(value);
    // A shift by 32 would be undefined for a 32-bit value, so full-width entries skip the mask.
    if (entry.bits < 32) bits &= (1u << entry.bits) - 1u;
    std::visit(
        [bits](auto field) { (GameOptions.*field).store(static_cast<decltype((GameOptions.*field).load())>(bits)); },
        entry.field);
}

// Widens each of the three member types to one, so that a single %u format in OptionLines serves
// them all.
uint32_t LoadInt(const IntKey& entry) {
    return std::visit([](auto field) { return static_cast<uint32_t>((GameOptions.*field).load()); }, entry.field);
}

// Stores the value when the key belongs to the section; answers whether it did.
bool StoreKnownKey(Section section, const char* key, const OptionValue& value, bool haveValue) {
    switch (section) {
        case Section::Int:
            for (const IntKey& entry : kIntKeys) {
                if (std::strcmp(key, entry.key) != 0) continue;
                // A known key without a value leaves its option alone but still answers true, so
                // the caller logs the missing value and not an unknown option as well. The other
                // sections do the same.
                if (haveValue) StoreInt(entry, value.number);
                return true;
            }
            return false;
        case Section::Float:
            for (const FloatKey& entry : kFloatKeys) {
                if (std::strcmp(key, entry.key) != 0) continue;
                if (haveValue) (GameOptions.*entry.field) = value.real;
                return true;
            }
            return false;
        case Section::Char:
            for (const TextKey& entry : kTextKeys) {
                if (std::strcmp(key, entry.key) != 0) continue;
                if (haveValue) SetOptionText(GameOptions.*entry.field, value.text);
                return true;
            }
            return false;
        case Section::Controls:
            for (const ControlOption& entry : kControlOptions) {
                if (std::strcmp(key, entry.key) != 0) continue;
                // Going through uint32_t keeps the low 32 bits, so 4294967295 is stored as -1.
                if (haveValue) (GameOptions.*entry.field) = static_cast<int32_t>(static_cast<uint32_t>(value.number));
                return true;
            }
            return false;
    }
    return false;
}

// A text as the reader takes it back: plain when it is one token, else in
// quotes with its quotes, backslashes and line ends escaped.
std::string TextValue(const char* text) {
    // An empty text needs quotes, or the reader would skip the line end and take the next key as
    // the value. A quote or backslash further inside a plain token needs no escape, since Next
    // copies both as they are.
    const bool plain = text[0] != '\0' && text[0] != '"' && std::strpbrk(text, " \t\n\r\v\f") == nullptr;
    if (plain) return text;
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') quoted += "\\n";
        else if (*c == '\r') quoted += "\\r";
        else if (*c == '\t') quoted += "\\t";
        else if (*c == '"' || *c == '\\') quoted += {'\\', *c};
        else quoted += *c;
    }
    return quoted + '"';
}

std::string FormatLine(const char* format, const char* key, auto value) {
    // Long enough for the worst text line: 63 characters, all escaped, make 126, and two quotes,
    // the key PlayerName and a blank bring that to 139.
    char line[160];
    std::snprintf(line, sizeof(line), format, key, value);
    return line;
}

}  // namespace

void SetOptionText(char (&field)[kOptionTextWidth + 1], const char* text) {
    // Cuts text that is too long and always terminates it; null is stored as an empty text.
    std::snprintf(field, sizeof(field), "%s", text ? text : "");
}

void ResetOptions() {
    // This assignment replaces the whole object, so the three texts must be set after it.
    GameOptions = Options{};
    SetOptionText(GameOptions.language, "english");
    SetOptionText(GameOptions.playerName, "Unknown");
    SetOptionText(GameOptions.serverUrl, kDefaultServer);
}

bool SetOptionDefaults() {
    // Reading over fresh defaults fills in the keys the file lacks, and writing back then gives
    // the file the full set. If the file cannot be opened, the defaults stay in memory and nothing
    // is written.
    ResetOptions();
    if (!ReadOptions()) return false;
    return WriteOptions();
}

bool ReadOptions() { return ReadOptionsFile(Paths.options.c_str()); }

bool ReadOptionsFile(const char* path) {
    FILE* file = std::fopen(path, "r");
    if (!file) return false;
    TokenReader tokens(file);
    // The reader starts in the int section, which is why OptionLines writes no switch key ahead of
    // it.
    Section section = Section::Int;
    // Counts the pairs read, starting at 0, and not the lines of text. It serves only the log
    // messages.
    uint16_t pair = 0;
    char key[kOptionTextWidth + 1] = {};
    for (;;) {
        // A fresh value for each pair, so nothing from an earlier pair can be stored under this
        // key.
        OptionValue value;
        bool cut = false;
        const int items = ReadPair(tokens, section, key, value, cut);
        if (cut) LogInfoInt("Token cut to 63 characters in config/text/options on line", pair);
        if (items < 2) LogInfoInt(kSections[static_cast<int>(section)].errorLine, pair);
        // A file that ends without "End" ends the read here and keeps what was read.
        if (items == 0) break;
        if (std::strcmp(key, "End") == 0) break;
        const int target = SwitchTarget(key);
        // The switch key's own value was read in the old section's format and is ignored. A switch
        // to the section already active falls through and is treated like any other key.
        if (target >= 0 && target != static_cast<int>(section)) {
            section = static_cast<Section>(target);
        } else if (!StoreKnownKey(section, key, value, items == 2) && section != Section::Controls) {
            LogInfoInt("Unknown option on line", pair);
        }
        ++pair;
    }
    std::fclose(file);
    return true;
}

std::vector<std::string> OptionLines(bool sectionKeys) {
    std::vector<std::string> lines;
    for (const IntKey& entry : kIntKeys) lines.push_back(FormatLine("%s %u", entry.key, LoadInt(entry)));
    if (sectionKeys) lines.push_back("SwitchToFloat 1");
    for (const FloatKey& entry : kFloatKeys) {
        // %f writes six decimals, so finer differences are lost when the options are saved and
        // read again.
        lines.push_back(FormatLine("%s %f", entry.key, static_cast<double>(GameOptions.*entry.field)));
    }
    if (sectionKeys) lines.push_back("SwitchToChar 1");
    for (const TextKey& entry : kTextKeys) {
        lines.push_back(FormatLine("%s %s", entry.key, TextValue(GameOptions.*entry.field).c_str()));
    }
    // The 1 is a filler, as a pair is read for switch keys too. This key is met in the text
    // section, where a missing value would make the next key its text.
    if (sectionKeys) lines.push_back("SwitchToControls 1");
    for (const ControlOption& entry : kControlOptions) {
        lines.push_back(FormatLine("%s %d", entry.key, static_cast<int>(GameOptions.*entry.field)));
    }
    if (sectionKeys) lines.push_back("End 1");
    return lines;
}

bool ChangeSavedOption(Relaxed<uint8_t> Options::*field, uint8_t value) {
    GameOptions.*field = value;
    return WriteOptions();
}

bool WriteOptions() { return WriteOptionsFile(Paths.options.c_str()); }

bool WriteOptionsFile(const char* path) {
    std::string text;
    // The whole file is built in memory first, so the callback has a single block to write.
    for (const std::string& line : OptionLines(true)) text += line + '\n';
    // Written aside and renamed over, so a full disk or a crash keeps the old file.
    const char* stage = ReplaceFile(path, [&text](int fd) { return PlatformWriteFile(fd, text.data(), text.size()); });
    // Null means every stage succeeded. A failed directory flush also counts as written here; any
    // other stage logs the warning and answers false.
    if (stage == nullptr || stage == kDirectoryFlushFailed) return true;
    LogWarning((std::string("Unable to write ") + path).c_str());
    return false;
}
