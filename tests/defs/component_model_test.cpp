/*
 * Writes small .3mp files into a temporary folder, loads them and checks the voxel counts, fill
 * percentage, run lengths and log lines that result. Load runs the whole chain: the bytes become a
 * file, the file becomes a model, and the model is reduced to the voxels worth keeping. A fill of
 * 0 means failure, in which case the reduction is left out and its counts stay 0.
 */
#include "defs/component_model.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/model_bytes.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

struct LoadedModel {
    std::unique_ptr<ModelVoxel[]> model{new ModelVoxel[kModelVoxels]()};
    std::unique_ptr<ModelVoxel[]> visible{new ModelVoxel[kModelVoxels]()};
    uint8_t fill = 0;
    uint16_t opaque = 0, translucent = 0, kept = 0, visibleOpaque = 0, visibleTranslucent = 0;
};

LoadedModel Load(const TempDir& dir, const std::string& bytes) {
    dir.WriteFile("config/graphics/components/m.3mp", bytes);
    LoadedModel m;
    m.fill = LoadComponentModel(m.model.get(), "m", m.opaque, m.translucent);
    if (m.fill != 0) m.kept = BuildVisibleModel(m.model.get(), m.visible.get(), m.visibleOpaque, m.visibleTranslucent);
    return m;
}

}  // namespace

TEST(ComponentModel, FullModelKeepsOnlyItsShell) {
    TempDir dir;
    ErrorLogInit();
    const LoadedModel m = Load(dir, ModelFileBytes(Filled(255)));
    EXPECT_EQ(m.fill, 100);
    EXPECT_EQ(m.opaque, 4096);
    EXPECT_EQ(m.translucent, 0);
    // The outer layer encloses a core of 14 x 14 x 14 = 2744 voxels, which is dropped: 4096 - 2744
    // = 1352.
    EXPECT_EQ(m.kept, 1352);
    EXPECT_EQ(m.visibleOpaque, 1352);
    // The first enclosed run starts at (1, 1, 1) and covers x 1 to 14.
    EXPECT_EQ(m.visible[ModelIndex(1, 1, 1)].skip, 13);
    EXPECT_EQ(m.visible[ModelIndex(1, 1, 1)].opacity, 0);
    EXPECT_EQ(m.visible[ModelIndex(0, 1, 1)].opacity, 255);
    EXPECT_EQ(m.visible[ModelIndex(0, 1, 1)].red, 100);
}

TEST(ComponentModel, EmptyModelIsOneRun) {
    TempDir dir;
    ErrorLogInit();
    const LoadedModel m = Load(dir, ModelFileBytes(Filled(0)));
    // An empty model that loads reports 1, because 0 is the answer for an unusable file.
    EXPECT_EQ(m.fill, 1);
    EXPECT_EQ(m.kept, 0);
    // The first voxel of a run holds the run's length minus one, here 4096 - 1. For the last voxel
    // that sum would give 0, yet it must hold 1.
    EXPECT_EQ(m.visible[0].skip, 4095);
    EXPECT_EQ(m.visible[4095].skip, 1);
}

TEST(ComponentModel, TranslucentInteriorVoxelIsDroppedItsOpaqueNeighboursKept) {
    TempDir dir;
    ErrorLogInit();
    std::vector<uint8_t> opacity = Filled(255);
    const int centre = ModelIndex(7, 7, 7);
    opacity[centre] = 100;
    const LoadedModel m = Load(dir, ModelFileBytes(opacity));
    EXPECT_EQ(m.opaque, 4095);
    EXPECT_EQ(m.translucent, 1);
    EXPECT_EQ(m.visible[centre].opacity, 0);
    EXPECT_EQ(m.visible[centre + 1].opacity, 255);
    EXPECT_EQ(m.visible[centre - 256].opacity, 255);
    // The six face neighbours of the centre now touch a voxel that is not opaque, so they join the
    // 1352 of the shell.
    EXPECT_EQ(m.kept, 1352 + 6);
    EXPECT_EQ(m.visibleTranslucent, 0);
    // The run before the first kept neighbour ends there.
    EXPECT_EQ(m.visible[ModelIndex(1, 7, 6)].skip, ModelIndex(7, 7, 6) - ModelIndex(1, 7, 6) - 1);
}

TEST(ComponentModel, OddHeaderWarnsFourTimesAndLoads) {
    TempDir dir;
    ErrorLogInit();
    const LoadedModel m = Load(dir, ModelFileBytes(Filled(255), 3, 32));
    EXPECT_EQ(m.fill, 100);
    int warnings = 0;
    for (const std::string& line : ErrorLogLines()) warnings += line.rfind("WARN: ", 0) == 0;
    // One odd version and three odd sizes in the header account for the four.
    EXPECT_EQ(warnings, 4);
    EXPECT_TRUE(ErrorLogContains("WARN: Version number of Graphic File is not one that I recognize."));
    EXPECT_TRUE(ErrorLogContains("WARN: File is the wrong size."));
}

TEST(ComponentModel, CompressedFlagWarnsAndReadsRawVoxels) {
    TempDir dir;
    ErrorLogInit();
    const LoadedModel m = Load(dir, ModelFileBytes(Filled(120), 2, 16, 1));
    EXPECT_EQ(m.translucent, 4096);
    EXPECT_TRUE(ErrorLogContains("WARN: File is compressed, and I don't know how to deal with that."));
}

TEST(ComponentModel, ShortFileLeavesMissingVoxelsEmpty) {
    TempDir dir;
    ErrorLogInit();
    // Cuts the file after 2048 whole voxels and three bytes of the next one. That partial voxel
    // must not count, which leaves 2048 of 4096, or 50 percent.
    const std::string bytes = ModelFileBytes(Filled(255)).substr(0, kModelHeaderBytes + 4 * 2048 + 3);
    const LoadedModel m = Load(dir, bytes);
    EXPECT_EQ(m.opaque, 2048);
    EXPECT_EQ(m.fill, 50);
    EXPECT_EQ(m.model[2048].opacity, 0);
    EXPECT_TRUE(ErrorLogContains("WARN: Component Graphic file is shorter than its voxel block"));
}

TEST(ComponentModel, UnusableFiles) {
    TempDir dir;
    ErrorLogInit();
    EXPECT_EQ(Load(dir, "3M").fill, 0);
    EXPECT_EQ(Load(dir, "PNG" + ModelFileBytes(Filled(255)).substr(3)).fill, 0);
    EXPECT_TRUE(ErrorLogContains("*ERR: Component Graphic file not in 3MP format! \n"));
    LoadedModel m;
    // Called directly, since Load would first create the file it reads.
    EXPECT_EQ(LoadComponentModel(m.model.get(), "absent", m.opaque, m.translucent), 0);
    EXPECT_TRUE(
        ErrorLogContains("*ERR: config/graphics/components/absent.3mp - Unable to open Component Graphic file \n"));
}
