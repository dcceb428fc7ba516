#include "game/program_main.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "audio/sound.h"
#include "building/resume.h"
#include "building/tool_marks.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/helpers.h"
#include "core/locks.h"
#include "core/platform.h"
#include "core/save_notice.h"
#include "core/stop_request.h"
#include "defs/component.h"
#include "defs/language.h"
#include "defs/material.h"
#include "defs/options.h"
#include "game/game_steps.h"
#include "io/ship_file.h"
#include "io/ship_save_copies.h"
#include "io/ship_save_name.h"
#include "net/client_link.h"
#include "player/player.h"
#include "player/ship_switch.h"
#include "render/block_icons.h"
#include "render/draw2d.h"
#include "render/frame.h"
#include "render/gpu_buffers.h"
#include "render/gui_images.h"
#include "render/text.h"
#include "render/window.h"
#include "ui/hud.h"
#include "ui/input_handlers.h"
#include "ui/menu_state.h"
#include "ui/online_play.h"
#include "ui/player_figures.h"
#include "ui/tutorial.h"
#include "ui/widgets.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/asteroid.h"
#include "world/ship_list.h"

uint8_t CoreCount = 4;

bool ApplyCommandLine(int argc, char** argv) {
    if (argc < 2) return false;
    const char* server = argv[1];
    SetOptionText(GameOptions.serverUrl, server);
    const bool single = std::strcmp(server, "0") == 0 || std::strcmp(server, "single") == 0 ||
                        std::strcmp(server, "Single") == 0 || std::strcmp(server, "SINGLE") == 0;
    if (!single) GameOptions.singlePlayer = 0;
    if (argc >= 3) SetOptionText(GameOptions.playerName, argv[2]);
    return !single;
}

// Steps 1 to 5: the log, the system report, the flags and the options.
// The paths come first: an installed game's log lies in the player's folders.
// False when an installed game cannot find where the player's files go.
static bool StartLogAndOptions() {
    const bool pathsFound = InitGamePaths();
    if (!pathsFound) ErrorLogToFile(false);  // never a log in the working directory
    const bool foldersMade = pathsFound && MakePlayerFolders();
    ErrorLogInit();
    char* version = JoinStrings("Version ", "0.23.0 Demo ");
    LogInfo(version);
    delete[] version;
    const uint8_t cores = SystemReport();
    LogInfoInt("Number of Cores:", cores);
    CoreCount = cores == 0 ? 4 : cores;
    if (!pathsFound) return LogError("Unable to find the program's folder or the player's home folder");
    LogGamePaths();
    if (!foldersMade) LogWarning("Unable to create the player's folders; settings and ships may not be saved");
    QuitFlag = 0;
    DampeningMode = 0;
    // A stop from the terminal ends the game like a quit from inside it.
    CatchStopRequests();
    SetOptionDefaults();
    return true;
}

// Step 14: the interface in play mode with an empty widget list, the
// language file, the fonts, the HUD state and the GUI images, and the 2D
// layer hooked into the frame. Missing fonts or images are logged; the game
// goes on with what it has.
static void InitInterface() {
    InitMenuState();  // play mode, the menu may open, screen 0, list positions 1
    ClearGuiImages();
    InitWidgets();
    LoadLanguage();  // a missing file leaves texts empty and names "Unknown"
    InitFonts();
    InitHud();
    LoadGuiImageTable();
    LoadBlockIcons();
    SetFrameOverlay(DrawInterfaceLayer);
}

// The ship the player left, with the block in hand and the view, when the
// resume file names one that is still there; answers whether it does.
static bool ResumeWhereLeft(Ship& ship, ResumePoint& point) {
    if (!ReadResumePoint(point)) return false;
    std::error_code error;
    if (!std::filesystem::exists(ShipSavePath(point.ship.c_str()), error)) return false;
    delete[] ship.Name;
    delete[] ship.SaveName;
    ship.Name = CopyString(point.ship.c_str());
    ship.SaveName = CopyString(point.ship.c_str());
    ApplyResumeBlockAndView(point, GamePlayer);
    LogInfoText("Resuming in", point.ship.c_str());
    return true;
}

bool StartPlayerShip() {
    RemoveStaleSaveFiles();
    Ship& ship = WorldShips.Ships[GamePlayer.shipIndex];
    ResumePoint point;
    const bool resumed = ResumeWhereLeft(ship, point);
    if (LoadShip(ship, ship.SaveName)) {
        if (resumed) {
            for (int axis = 0; axis < 3; ++axis)
                GamePlayer.solarPos[axis] =
                    ship.SolarLoc[axis] + static_cast<int64_t>(point.place[axis] * SolarPerBlock);
        } else {
            BringShipInReach(ship, GamePlayer.solarPos);
        }
    } else {
        LogInfo("Generating asteroid for player");
        const int64_t centre[3] = {GamePlayer.solarPos[0], GamePlayer.solarPos[1], GamePlayer.solarPos[2] - 60000};
        if (!GenerateAsteroid(1, centre, ship, static_cast<uint32_t>(std::time(nullptr)))) return false;
    }
    GamePlayer.velocity[0] = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const double blocks = static_cast<double>(GamePlayer.solarPos[axis] - ship.SolarLoc[axis]) * 0.0001;
        GamePlayer.shipPos[axis] = static_cast<float>(blocks);
    }
    GameVoxelList.otherVoxelCount = 0;
    return true;
}

// Where the player's ship is on disk when its exit save failed: its last
// save, or its backup, or nowhere.
static std::string WhereShipStillIs(const std::string& path) {
    if (PlatformFileExists(path.c_str())) return "its last save is still in " + path;
    const std::string backup = path + kBackupSuffix;
    if (PlatformFileExists(backup.c_str())) return "its last save is still in " + backup;
    return "no earlier save of it exists";
}

// The exit save: answers the exit code, 2 when the ship could not be saved.
static int ExitSave() {
    if (SaveShipAndResumePoint(GamePlayer.shipIndex)) return 0;
    const Ship* ship = GamePlayer.shipIndex < WorldShips.Count ? &WorldShips.Ships[GamePlayer.shipIndex] : nullptr;
    const std::string path = ShipSavePath(ship != nullptr && ship->SaveName != nullptr ? ship->SaveName : "");
    const std::string reason = SaveFailureOf(path);
    LogError(("The ship could not be saved at exit" + (reason.empty() ? "" : " (" + reason + ")") + "; " +
              WhereShipStillIs(path))
                 .c_str());
    return 2;
}

int ProgramMain(int argc, char** argv) {
    if (!StartLogAndOptions()) return 1;
    if (!InitGraphics()) return LogError("Unable to initialize graphics system");  // Step 6
    RegisterInputHandlers();  // Step 7: the close and resize handlers came with the window
    // Step 8: WorldLock, ActiveListLock, MotionLock and GpuLinkLock are static mutexes, ready before main.
    if (!InitSound()) LogWarning("Unable to initialize sound system");  // Step 9
    if (LoadMaterialTable() == 0) return 0;   // Step 10: logs "Unable to load Materials Array"
    if (LoadComponentTable() == 0) return 0;  // Steps 11 and 12: log their own error lines
    ResetThrusterSound();                     // Step 13
    InitInterface();                          // Step 14
    InitBuildingTools();                      // the marks of the building tools join the voxel pass
    InitPlayerFigures();                      // and the other players' figures
    BuildComponentCategories();               // Step 15
    BuildMaterialCategories();
    InitPlayer(GamePlayer);                                                                         // Step 16
    if (GameOptions.tutorial && StartTutorial()) NextTutorialStep(GamePlayer);                      // Step 17
    if (!FindPhaseComponents()) return LogError("Could not locate Melting or Solidifying blocks");  // Step 18
    const bool join = ApplyCommandLine(argc, argv);                                                 // Step 19
    WriteOptions();                                                                                 // Step 20
    // Step 21: single-player unless the command line named a server to join
    // (a "single" keeps the game alone whatever the option says); the option
    // stays as the player gave it.
    InitVoxelList(&GameVoxelList);           // Step 22
    VoxelListLimit = VoxelBufferCapacity();  // no list longer than the GPU buffers take
    if (!StartShipList()) return LogError("Unable to allocate the ship list");  // Step 23
    RunBlockPass(GameVoxelList, Player(GamePlayer));                            // Step 24: a first visible-voxel list
    if (ToggleMenu(GamePlayer)) ToggleMenu(GamePlayer);                         // Step 25: play starts in game mode
    if (!StartPlayerShip()) return 0;                                           // Steps 26 to 28
    if (join) StartJoin(GameOptions.serverUrl, GameOptions.playerName, PlatformSeconds());
    // Step 29: the flashlight keeps the player's own setting (its key), kept across starts.
    const int threads = CoreCount <= 3 ? StartDualCoreThreading() : StartQuadCoreThreading();  // Step 30
    // With the workers joined: quitting by closing the window must not lose
    // the building since the last periodic save.
    // A joined game first gets the player's own ships back.
    LeaveOnlinePlay();
    const int saved = ExitSave();
    const int code = !threads ? 1 : saved;
    if (ExitSaveDone()) {
        LogWarning("Stop requested again; leaving without shutting sound down");
        PlatformExitNow(code);
    }
    ShutdownSound();  // Step 31
    std::exit(code);  // Step 32
}
