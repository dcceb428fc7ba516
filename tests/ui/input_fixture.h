// A fresh game state for the input-handler tests: default options, a new
// player and ship list, nothing held, play mode, in a fresh directory.
#pragma once

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "player/collision.h"
#include "player/player.h"
#include "render/key_callbacks.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "ui/hud.h"
#include "ui/input_handlers.h"
#include "ui/menu_state.h"
#include "world/ship_list.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        ErrorLogInit();
        ResetOptions();
        GameOptions.tutorial = 0;
        InitPlayer(GamePlayer);
        InitHud();
        ClearInputState();
        ResetInputState();
        ResetUiMode();
        // The menu opens only in the tests that allow it.
        UiToggleAllowed = 0;
        QuitFlag = 0;
        ResetPlayerMotion();
        ResetCollisionState();
        ASSERT_TRUE(StartShipList());
    }
    void TearDown() override {
        ClearInputState();
        ResetOptions();
        ResetUiMode();
        UiToggleAllowed = 0;
        QuitFlag = 0;
    }
    // A key press and release with the key table kept, as the window's
    // callback does it.
    static void Tap(int key) {
        RecordKey(key, true);
        OnKey(key, 1);
        RecordKey(key, false);
        OnKey(key, 0);
    }
    static void Hold(int key) { RecordKey(key, true); }

    TempDir dir;
};
