#include "render/shaders.h"

#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "render/frame.h"
#include "render/gl_setup.h"
#include "render/gpu_buffers.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(ShaderFile, AtSignCommentsRunThroughTheirLineBreak) {
    TempDir dir;
    ErrorLogInit();
    struct Case {
        const char* name;
        std::string file;
        std::string text;
    };
    // The line break goes with the comment, which is why a comment after code pulls the next line
    // up. In the third case the hex escape ends at the g, which is no hex digit.
    const Case cases[] = {
        {"comment line", "a\n@ all of this\nb\n", "a\nb\n"},
        {"comment at the end joins the next line", "x = 1; @ note\ny = 2;\n", "x = 1; y = 2;\n"},
        {"byte 255 ends the text", std::string("keep\xffgone"), "keep"},
        {"no comment", "#version 140\n", "#version 140\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile("shader.txt", c.file);
        std::string text;
        EXPECT_TRUE(ReadShaderFile("shader.txt", &text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(ShaderFile, LongFileIsReadWholeAndMissingFileIsLogged) {
    TempDir dir;
    ErrorLogInit();
    std::string body;
    for (int i = 0; i < 500; ++i) body += "line " + std::to_string(i) + "\n";
    // Guards the test's own premise: the 500 lines come to 4390 bytes, well above this bound.
    ASSERT_GT(body.size(), 1023u);
    dir.WriteFile("long.txt", body);
    std::string text;
    EXPECT_TRUE(ReadShaderFile("long.txt", &text));
    EXPECT_EQ(text, body);
    EXPECT_FALSE(ReadShaderFile("missing.txt", &text));
    EXPECT_TRUE(ErrorLogContains("*ERR: Cannot open shader file"));
}

TEST(VoxelBuffers, SizesFollowMaxVoxelsAndTheDriverLimit) {
    struct Case {
        uint32_t maxVoxels;
        uint32_t driverLimit;
        VoxelBufferSizes sizes;
    };
    // A voxel takes 16 bytes of location and 4 of colour, so 33000000 and 8250000 bytes hold
    // 2062500 voxels, enough for the first two rows. When the driver allows only 16777216 bytes,
    // the colour buffer shrinks to a quarter of that and maxVoxels becomes 16777216 / 16 =
    // 1048576, even though that is more than was asked for.
    const Case cases[] = {
        {1000000, 134217728, {33000000, 8250000, 1000000}},
        {2000000, 134217728, {33000000, 8250000, 2000000}},
        {3000000, 134217728, {57600002, 14400000, 3000000}},
        {1000000, 16777216, {16777216, 4194304, 1048576}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxVoxels);
        const VoxelBufferSizes sizes = ComputeVoxelBufferSizes(c.maxVoxels, c.driverLimit);
        EXPECT_EQ(sizes.locationBytes, c.sizes.locationBytes);
        EXPECT_EQ(sizes.colourBytes, c.sizes.colourBytes);
        EXPECT_EQ(sizes.maxVoxels, c.sizes.maxVoxels);
    }
}

TEST(VoxelUpload, SendsWholeVoxelsThatFitTheBuffers) {
    struct Case {
        int32_t published;
        uint32_t bufferVoxels;
        int32_t floats;
    };
    // Four floats make a voxel, so 10 is cut to 8, and 404 stops at 100 x 4 = 400. The huge count
    // must be capped without overflowing, and a negative one gives 0.
    const Case cases[] = {
        {0, 100, 0},
        {3, 100, 0},
        {4, 100, 4},
        {10, 100, 8},
        {400, 100, 400},
        {404, 100, 400},
        {1 << 30, 2062500, 8250000},
        {-8, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.published);
        EXPECT_EQ(UploadFloatCount(c.published, c.bufferVoxels), c.floats);
    }
}

TEST(GlVersion, AcceptsThreePointOneAndUp) {
    TempDir dir;
    ErrorLogInit();
    struct Case {
        const char* version;
        bool accepted;
    };
    const Case cases[] = {
        {"3.0.0", false},
        {"2.1 Mesa 9.0", false},
        {"1.4", false},
        {"3.1.0", true},
        {"3.3.0 NVIDIA 310.19", true},
        {"4.2", true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(AcceptGlVersion(c.version), c.accepted);
    }
    EXPECT_TRUE(ErrorLogContains("*ERR: Quarnel requires at least opengl 3.1 to run."));
}

TEST(GlVersion, UnknownVersionIsLoggedAndAccepted) {
    TempDir dir;
    ErrorLogInit();
    EXPECT_TRUE(AcceptGlVersion("0.0.0"));
    EXPECT_TRUE(ErrorLogContains("*ERR: I have no idea what version of Opengl we're on."));
    // Starting at -1 shows that both numbers are written: a version without a minor part yields 0
    // for it.
    int major = -1;
    int minor = -1;
    ParseGlVersion("7", &major, &minor);
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 0);
}

}  // namespace
