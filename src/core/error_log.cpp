#include "core/error_log.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/game_paths.h"
#include "core/platform.h"
#include "core/relaxed.h"

static Relaxed<bool> LogFileEnabled{true};

void ErrorLogToFile(bool enabled) { LogFileEnabled = enabled; }

// Never fails: when errors.txt cannot be opened the console copy still goes out.
static void WriteLine(const std::string& line) {
    // The whole line goes out in a single append, which keeps lines from different threads from
    // mixing.
    if (LogFileEnabled) PlatformAppendFile(Paths.log.c_str(), line.data(), line.size());
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Without the flush, the last console lines could sit in the buffer and be lost if the process
    // dies.
    std::fflush(stdout);
}

// Building a std::string from a null pointer is undefined, so null is logged as a visible word
// instead.
static std::string Text(const char* text) { return text ? std::string(text) : std::string("(null)"); }

// How many times the log was started; keeps rate counts to one log.
static Relaxed<uint32_t> logStarts{0};

void ErrorLogInit() {
    logStarts = logStarts + 1;
    static const char kFirstLine[] = "info: Error System Initialized \n";
    if (FILE* file = std::fopen(Paths.log.c_str(), "wb")) {
        std::fputs(kFirstLine, file);
        std::fclose(file);
    }
    std::fputs(kFirstLine, stdout);
    std::fflush(stdout);
}

// The key holds the whole second above the low 16 bits of logStarts: second 12 of the first log
// gives 12 * 65536 + 1 = 786433. A change in either part resets the count, so three calls pass and
// the fourth in the same second is refused.
bool LogRateAllows(LogRate& rate) {
    // A fresh log counts afresh: its seconds are told apart from the old one's.
    const int64_t now = static_cast<int64_t>(PlatformSeconds()) * 65536 + (logStarts & 0xffff);
    if (rate.second.exchange(now) != now) rate.count = 0;
    const int written = rate.count;
    if (written >= LogRatePerSecond) return false;
    rate.count = written + 1;
    return true;
}

int LogError(const char* text) {
    WriteLine("*ERR: " + Text(text) + " \n");
    return 0;
}

int LogWarning(const char* text) {
    WriteLine("WARN: " + Text(text) + " \n");
    return 0;
}

int LogInfo(const char* text) {
    WriteLine("info: " + Text(text) + " \n");
    return 1;
}

void LogInfoInt(const char* text, int value) { WriteLine("info: " + Text(text) + " " + std::to_string(value) + " \n"); }

void LogInfoXYZ(const char* text, int x, int y, int z) {
    WriteLine("info: " + Text(text) + " " + std::to_string(x) + "x " + std::to_string(y) + "y " + std::to_string(z) +
              "z\n");
}

void LogInfoText(const char* text, const char* more) { WriteLine("info: " + Text(text) + " " + Text(more) + " \n"); }

// The log start whose profile file was last started.
static Relaxed<uint32_t> profileStart{0};

void LogProfile(const char* label, int milliseconds) {
    if (!LogFileEnabled) return;
    const std::string line = ":" + Text(label) + " " + std::to_string(milliseconds) + " \n";
    const uint32_t start = logStarts;
    if (profileStart.exchange(start) != start) {
        if (FILE* file = std::fopen(Paths.profile.c_str(), "wb")) std::fclose(file);
        LogInfoText("Slow steps are timed in", Paths.profile.c_str());
    }
    PlatformAppendFile(Paths.profile.c_str(), line.data(), line.size());
}

void ReportWindowsVersion(int major, int minor) {
    // Stays null in the branches that log their own lines. Version 6.1 sets "OS: Windows 7", while
    // 10.0 falls to the last branch and logs a warning and both numbers.
    const char* name = nullptr;
    if (major == 5) {
        if (minor == 0) name = "OS: Windows 2000";
        else if (minor == 1) name = "OS: Windows XP";
        else if (minor == 2) name = "OS: Might be Windows XP 64 bit";
        else {
            LogInfo("OS: Might be Windows 2000/XP or similar.");
            LogInfoInt("OS Minor:", minor);
        }
    } else if (major == 6) {
        if (minor == 0) name = "OS: Windows Vista";
        else if (minor == 1) name = "OS: Windows 7";
        else if (minor == 2) name = "OS: Windows 8";
        else {
            LogInfo("OS: Might be Windows Vista/7/8 or similar");
            LogInfoInt("OS Minor:", minor);
        }
    } else {
        LogWarning("It might be Windows, but I have no idea which one.");
        LogInfoInt("OS Major:", major);
        LogInfoInt("OS Minor:", minor);
    }
    if (name) LogInfo(name);
}

uint8_t SystemReport() {
    const OsVersion version = PlatformOsVersion();
    if (version.isWindows) ReportWindowsVersion(version.major, version.minor);
    else LogInfo(("OS: " + version.name).c_str());
    LogInfoInt("RAM:", static_cast<int>(static_cast<uint32_t>(PlatformTotalMemoryBytes() >> 20)));
    // More than 255 processors saturate rather than wrap to a small count.
    return static_cast<uint8_t>(std::min(PlatformProcessorCount(), 255u));
}

void LogGamePaths() {
    if (Paths.layout == GameLayout::InPlace) {
        LogInfo("Layout: run in place (data in config/, files in the working directory)");
        return;
    }
    LogInfo("Layout: installed");
    LogInfo(("Data folder: " + Paths.data).c_str());
    LogInfo(("Options file: " + Paths.options).c_str());
    LogInfo(("Ship folder: " + Paths.saves).c_str());
    LogInfo(("Log file: " + Paths.log).c_str());
}
