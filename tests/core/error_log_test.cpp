#include "core/error_log.h"

#include <filesystem>
#include <thread>
#ifndef _WIN32
#include <sched.h>
#endif

#include <gtest/gtest.h>

#include "core/platform.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

TEST(ErrorLog, InitTruncatesAndWritesFirstLine) {
    TempDir dir;
    dir.WriteFile("errors.txt", "old content that must go\n");
    ErrorLogInit();
    EXPECT_EQ(ReadErrorLog(), "info: Error System Initialized \n");
}

TEST(ErrorLog, LineFormsAndReturnValues) {
    TempDir dir;
    ErrorLogInit();
    EXPECT_EQ(LogError("broken"), 0);
    EXPECT_EQ(LogWarning("careful"), 0);
    EXPECT_EQ(LogInfo("hello"), 1);
    LogInfoInt("count", -7);
    LogInfoXYZ("at", 1, -2, 3);
    LogInfoText("name", "Default");
    EXPECT_EQ(ReadErrorLog(),
              "info: Error System Initialized \n"
              "*ERR: broken \n"
              "WARN: careful \n"
              "info: hello \n"
              "info: count -7 \n"
              "info: at 1x -2y 3z\n"
              "info: name Default \n");
}

// Profiling writes many lines a second: they go to a file of their own,
// started afresh with the log, and the log says once where they are.
TEST(ErrorLog, ProfilingLinesGoToAFileOfTheirOwn) {
    TempDir dir;
    dir.WriteFile("profile.txt", "an old run's lines\n");
    for (int run = 0; run < 2; ++run) {
        ErrorLogInit();
        LogProfile("Parse:", 12);
        LogProfile("Render:", 30 + run);
        EXPECT_EQ(ReadErrorLog(),
                  "info: Error System Initialized \n"
                  "info: Slow steps are timed in profile.txt \n");
        EXPECT_EQ(dir.ReadFile("profile.txt"), ":Parse: 12 \n:Render: " + std::to_string(30 + run) + " \n");
    }
}

// Percent signs must reach the file unchanged, from either argument of LogInfoText. Used as a
// format, %s and %n would reach for arguments that nobody passed.
TEST(ErrorLog, TextIsNeverAFormat) {
    TempDir dir;
    ErrorLogInit();
    LogError("100% %s %n %d");
    LogInfoText("%x", "%s");
    EXPECT_TRUE(ErrorLogContains("*ERR: 100% %s %n %d \n"));
    EXPECT_TRUE(ErrorLogContains("info: %x %s \n"));
}

TEST(ErrorLog, UnwritableLogStillReturns) {
    TempDir dir;
    // A directory with the log's name makes opening fail even for a user with full rights, whom a
    // read-only file would not stop.
    ASSERT_TRUE(std::filesystem::create_directory("errors.txt"));  // a directory cannot be appended to
    ErrorLogInit();
    EXPECT_EQ(LogError("still fine"), 0);
    EXPECT_EQ(LogInfo("still fine"), 1);
}

struct WindowsCase {
    int major;
    int minor;
    const char* expected;
};

TEST(SystemReport, WindowsNaming) {
    // Known pairs get a name, an unknown minor of major 5 or 6 gets a guess and its number, and an
    // unknown major gets a warning with both numbers.
    const WindowsCase cases[] = {
        {5, 0, "info: OS: Windows 2000 \n"},
        {5, 1, "info: OS: Windows XP \n"},
        {5, 2, "info: OS: Might be Windows XP 64 bit \n"},
        {5, 3, "info: OS: Might be Windows 2000/XP or similar. \ninfo: OS Minor: 3 \n"},
        {6, 0, "info: OS: Windows Vista \n"},
        {6, 1, "info: OS: Windows 7 \n"},
        {6, 2, "info: OS: Windows 8 \n"},
        {6, 3, "info: OS: Might be Windows Vista/7/8 or similar \ninfo: OS Minor: 3 \n"},
        {10, 0,
         "WARN: It might be Windows, but I have no idea which one. \n"
         "info: OS Major: 10 \ninfo: OS Minor: 0 \n"},
    };
    for (const WindowsCase& c : cases) {
        // A new directory for each case, with no ErrorLogInit, so the log holds this case's lines
        // alone.
        TempDir dir;
        ReportWindowsVersion(c.major, c.minor);
        EXPECT_EQ(ReadErrorLog(), c.expected) << c.major << "." << c.minor;
    }
}

TEST(SystemReport, ThisSystemsLines) {
    TempDir dir;
    const uint8_t cores = SystemReport();
    const auto lines = ErrorLogLines();
#ifdef _WIN32
    // Windows names itself by its version numbers (their lines are checked above).
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[0].rfind("info: OS: ", 0) == 0 || lines[0].rfind("WARN: It might be Windows", 0) == 0)
        << lines[0];
#else
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("info: OS: Linux ", 0), 0u) << lines[0];
#endif
    EXPECT_EQ(lines.back().rfind("info: RAM: ", 0), 0u) << lines.back();
    EXPECT_GT(cores, 0);
}

#ifndef _WIN32
// A game limited to fewer processors (taskset, a container) sizes its
// threads by those: the count is of the processors it may run on.
TEST(SystemReport, CountsTheProcessorsTheGameMayRunOn) {
    unsigned counted = 0;
    std::thread limited([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<int>(sched_getcpu()), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        counted = PlatformProcessorCount();
    });
    limited.join();
    EXPECT_EQ(counted, 1u);
}
#endif
