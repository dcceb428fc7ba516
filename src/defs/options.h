// Every user setting, read from and written to config/text/options. One
// process-wide record, read directly by every subsystem. It holds what the
// file holds and changes only when the player changes a setting (the
// settings tabs, or a key through ChangeSavedOption), on the main thread.
// Fields that threads share at run time are Relaxed, so a reader sees the old
// or the new value, never a torn one. Values the game derives or clamps while
// it runs (the window's size, the GUI scale, what the voxel buffers hold) live
// in the module that owns them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/relaxed.h"

// Longest key or text value the options file holds (without the terminator).
constexpr int kOptionTextWidth = 63;

struct Options {
    // Int section, in the order the file is written.
    Relaxed<uint8_t> antiAliasing{2};     // 5 bits: multisample count, 0 none
    Relaxed<uint8_t> fullScreen{0};       // 1 bit
    Relaxed<uint16_t> screenWidth{1024};  // the size the window opens at; GameWindow has the current one
    Relaxed<uint16_t> screenHeight{768};
    Relaxed<uint8_t> invertMouse{1};         // 1 bit
    Relaxed<uint8_t> fov{75};                // vertical field of view, degrees
    Relaxed<uint8_t> frustumCull{0};         // 1 bit, kept and written only
    Relaxed<uint8_t> tutorial{1};            // 1 bit
    Relaxed<uint8_t> showReticle{1};         // 1 bit
    Relaxed<uint8_t> threadedInput{0};       // 1 bit, kept and written only
    Relaxed<uint8_t> explosionBounce{1};     // 1 bit, kept and written only
    Relaxed<uint8_t> explosionFade{12};      // lifetime of loose voxels, seconds
    Relaxed<uint16_t> highResDiameter{100};  // kept and written only, as are the next five
    Relaxed<uint16_t> midResDiameter{900};
    Relaxed<uint16_t> lowResDiameter{1000};
    Relaxed<uint16_t> highResBlocks{1000};
    Relaxed<uint16_t> midResBlocks{3000};
    Relaxed<uint16_t> lowResBlocks{9000};
    Relaxed<uint8_t> experimentalLight{1};        // 1 bit: walls cast shadows (0: light passes them)
    Relaxed<uint8_t> flashlight{1};               // 1 bit: start-up switches it off
    Relaxed<uint8_t> crosshair{1};                // 1 bit
    Relaxed<uint8_t> highQualityTransparency{1};  // 1 bit
    Relaxed<uint8_t> highQualityFlashlight{0};    // 1 bit, kept and shown only
    Relaxed<uint8_t> targetFps{25};               // kept and written only
    Relaxed<uint8_t> mesaGpu{0};                  // 1 bit: forces the strict GL mode
    Relaxed<uint8_t> disableSound{0};             // 1 bit
    Relaxed<uint8_t> distanceScale{1};            // 4 bits, kept and written only
    Relaxed<uint32_t> maxSpeed{0};                // speed limit, 0 none
    Relaxed<uint8_t> singlePlayer{1};             // 1 bit
    Relaxed<uint8_t> eightCache{1};               // 1 bit
    Relaxed<uint8_t> quadCache{1};                // 1 bit
    Relaxed<uint32_t> maxVoxels{1000000};         // voxel budget; the voxel buffers are sized from it
    Relaxed<uint8_t> levelOfDetail{1};            // 1 bit
    Relaxed<uint16_t> cachePerFrame{75};          // cache rebuilds allowed per pass
    Relaxed<uint8_t> minFrameRate{30};            // below it the voxel budget shrinks, 0 never
    Relaxed<uint8_t> stealCpu{0};                 // 1 bit, kept and written only
    Relaxed<uint8_t> starLight{100};              // the star's brightness in per cent, 0 none
    Relaxed<uint8_t> ambientOcclusion{1};         // 1 bit: corners and grooves shaded

    // Float section.
    Relaxed<float> mouseSensitivity{0.05f};
    Relaxed<float> guiScaleX{0.5f};  // kept and written only: GameWindow has the GUI scale in effect
    Relaxed<float> guiScaleY{0.5f};
    Relaxed<float> soundVolume{1.0f};
    Relaxed<float> musicVolume{0.7f};
    Relaxed<float> inertialDampening{1.0f};
    Relaxed<float> explosionScale{4.0f};
    // Size of interface text and buttons over the fitted layout; 0 picks one
    // from the window size and the monitor's content scale.
    Relaxed<float> interfaceScale{0.0f};

    // Char section: single tokens of at most kOptionTextWidth characters.
    // Written on the main thread only (start-up, settings tabs).
    char language[kOptionTextWidth + 1];
    char playerName[kOptionTextWidth + 1];
    char serverUrl[kOptionTextWidth + 1];

    // Controls section: key codes (printable keys upper case) or mouse buttons.
    Relaxed<int32_t> keyUse{69};
    Relaxed<int32_t> keyBlockSelect{81};
    Relaxed<int32_t> keyMoveForward{87};
    Relaxed<int32_t> keyMoveBackward{83};
    Relaxed<int32_t> keyMoveLeft{65};
    Relaxed<int32_t> keyMoveRight{68};
    Relaxed<int32_t> keyMoveUp{90};
    Relaxed<int32_t> keyMoveDown{88};
    Relaxed<int32_t> keyStop{32};
    Relaxed<int32_t> keyFlashlight{70};   // F
    Relaxed<int32_t> keyScreenshot{326};  // Print Screen
    Relaxed<int32_t> keyFullScreen{268};  // F11
    Relaxed<int32_t> keyTextEntry{84};    // T
    Relaxed<int32_t> keyTutorial{258};    // F1
    Relaxed<int32_t> mainMouse{0};
    Relaxed<int32_t> secondaryMouse{1};
    Relaxed<int32_t> thirdMouse{2};
};

// The process-wide settings.
extern Options GameOptions;

// Sets every field to its default, reads the file over them and, when it was
// read, writes it back. Returns whether the file was read.
bool SetOptionDefaults();
// Sets every field to its default without touching the file.
void ResetOptions();
// Reads config/text/options over the current values; false when it cannot be
// opened. A file that ends without "End" keeps what was read.
bool ReadOptions();
// The same from another file.
bool ReadOptionsFile(const char* path);
// Writes every key in its order and format to the options file (Paths.options).
bool WriteOptions();
// The same to another file. The old file stays whole until the new one is
// on disk; a file that cannot be written is warned about ("Unable to write
// <path>") and false answered. Texts with blanks, line ends or nothing in
// them are written in double quotes, so they read back as they were.
bool WriteOptionsFile(const char* path);
// The lines WriteOptions writes, without their line ends; with sectionKeys
// false, without "SwitchToFloat", "SwitchToChar", "SwitchToControls" and "End".
std::vector<std::string> OptionLines(bool sectionKeys);

// One bindable control of the controls section, in file order.
struct ControlOption {
    const char* key;
    Relaxed<int32_t> Options::*field;
};
constexpr int kControlOptionCount = 17;
extern const ControlOption kControlOptions[kControlOptionCount];

// A saved setting the player changes outside the settings tabs (a key):
// sets the field and writes the options file at once, so the next start
// keeps it. Answers whether the file was written. Main thread.
bool ChangeSavedOption(Relaxed<uint8_t> Options::*field, uint8_t value);

// Copies a text into a text option, cut to kOptionTextWidth characters.
void SetOptionText(char (&field)[kOptionTextWidth + 1], const char* text);
