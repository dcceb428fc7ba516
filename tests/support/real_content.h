// The shipped materials and components (with their generated models), loaded
// once per test program into the definition tables; the tables stay in
// memory after the directory that held the link to config/ is gone.
#pragma once

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "support/temp_dir.h"

inline void LoadRealContentOnce() {
    static bool loaded = false;
    if (loaded) return;
    TempDir dir;
    dir.LinkRealConfig();
    ErrorLogInit();
    ASSERT_NE(LoadMaterialTable(), 0);
    ASSERT_NE(LoadComponentTable(), 0);
    loaded = true;
}

// A test's working directory as the game sees it: the shipped content loaded,
// the real config/ linked in, a fresh log and every option at its default.
inline void StartWithRealContent(const TempDir& dir) {
    LoadRealContentOnce();
    dir.LinkRealConfig();
    ErrorLogInit();
    ResetOptions();
}

// The row of the last component of a code; 0 (with a test failure) when the
// shipped file has none.
inline uint16_t ComponentRowOf(uint16_t code) {
    for (uint16_t row = 1; row < ComponentEnd; ++row) {
        if (ComponentTable[row].code == code) return row;
    }
    ADD_FAILURE() << "no component of code " << code;
    return 0;
}
