// The shipped content pack, checked by the inspection command the way a
// modder would run it.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "defs/model_bytes.h"
#include "support/temp_dir.h"

namespace {

// The status is the exit code, or -1 if the command could not be started or did not exit normally.
// The output holds both standard output and standard error.
struct ToolRun {
    int status;
    std::string output;
};

// Runs the tool through the shell. Error output is merged into the pipe, so the tests can search
// log lines and results in one string.
ToolRun RunTool(const std::string& args) {
    const std::string command = BuildDir() + "/quarnel-tool " + args + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, ""};
    if (pipe == nullptr) return run;
    char buffer[4096];
    // Reads until the end of the stream before closing it, so output longer than the buffer is
    // collected whole and the tool is not cut off while writing.
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code, and the code may be extracted only after a
    // normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(DefsTool, ShippedPackKeepsEveryInvariant) {
    TempDir dir;
    // Gives the temporary folder the real configuration in place of made-up files.
    dir.LinkRealConfig();
    const ToolRun run = RunTool("defs");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("broken:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("*ERR"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("WARN"), std::string::npos) << run.output;
    for (const char* key : {"materials: ", "components: ", "material_categories: ", "component_categories: "}) {
        EXPECT_NE(run.output.find(key), std::string::npos) << key;
    }
}

TEST(DefsTool, BrokenFamilyIsReported) {
    TempDir dir;
    dir.WriteFile("config/graphics/components/m.3mp", ModelFileBytes(Filled(255)));
    dir.WriteFile("config/text/materials", "1 0 1 0 0 0 0 0 0 0 0 1 2 3 255 metal Metals\n");
    // The rows are 1, 2, 3 and 4 for codes 1, 2, 20 and 21. Code 21 belongs to the family of 20
    // with offset -1, and nothing supplies code 22 with offset -2.
    dir.WriteFile("config/text/components",
                  "1 0 0 0 0 0 0 m debug 0 x 0 debug\n2 0 0 0 0 0 0 m none 0 x 0 Common\n"
                  "20 0 0 0 0 0 0 m none 0 x 0 Pipes\n21 0 0 0 0 0 0 m none -1 x 0 Pipes\n");
    // The first section marker opens the file, so there are no interface lines before it and text
    // 9 stays empty.
    dir.WriteFile("config/language/english", "0 #MatStart\n1 Steel\n0 #ComStart\n2 Block\n0 #CatStart\n");
    const ToolRun run = RunTool("defs");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("broken: connected family 20 lacks member 2 (code 22, offset -2)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("broken: component row 3 is not an aim marker"), std::string::npos);
    EXPECT_NE(run.output.find("broken: interface text 9 is empty"), std::string::npos);
}

TEST(DefsTool, ModelInfo) {
    TempDir dir;
    dir.WriteFile("full.3mp", ModelFileBytes(Filled(255)));
    dir.WriteFile("bad.3mp", "XYZ");
    const ToolRun full = RunTool("model-info full.3mp");
    EXPECT_EQ(full.status, 0);
    // Compares the entire output, so an added log line would fail the test as well.
    EXPECT_EQ(full.output,
              "fill: 100\nopaque: 4096\ntranslucent: 0\nvisible: 1352\nvisible_opaque: 1352\n"
              "visible_translucent: 0\n");
    const ToolRun bad = RunTool("model-info bad.3mp");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("*ERR: Component Graphic file not in 3MP format!"), std::string::npos);
    EXPECT_EQ(RunTool("model-info absent.3mp").status, 1);
}
