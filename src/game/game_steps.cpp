#include "game/game_steps.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "audio/sound.h"
#include "building/resume.h"
#include "building/use_block.h"
#include "core/free_voxels.h"
#include "core/locks.h"
#include "core/platform.h"
#include "core/save_notice.h"
#include "defs/language.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "io/ship_file.h"
#include "net/client_link.h"
#include "player/collision.h"
#include "player/dampening.h"
#include "player/movement_step.h"
#include "player/player.h"
#include "player/ship_switch.h"
#include "render/frame.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "render/window.h"
#include "ui/frame_aim.h"
#include "ui/hud.h"
#include "ui/menu_state.h"
#include "ui/online_play.h"
#include "ui/text_entry_input.h"
#include "voxel/detail_control.h"
#include "voxel/flashlight.h"
#include "voxel/star_shade.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/ship_list.h"

Relaxed<uint8_t> FrameCounter{0};

double GameTime() { return PlatformSeconds(); }

LoopClock GameClock() { return LoopClock{GameTime, PlatformSleepSeconds}; }

// The frame draws from a copy of the player taken under MotionLock; while
// the movement step holds the lock, the last copy is drawn again.
static const Player& FramePlayer() {
    static Player view{};
    std::unique_lock<std::mutex> hold(MotionLock, std::try_to_lock);
    if (hold.owns_lock()) view = GamePlayer;
    return view;
}

// A frame is drawn only when something on screen may have changed; the
// step after drawing it presents it. An unchanged picture costs nothing.
static bool frameWaiting = false;

// A save notice comes and goes on the saving thread; the frame shows it.
static void RedrawOnSaveNotice() {
    static uint32_t seen = 0;
    const uint32_t changes = SaveNoticeChanges();
    if (changes != seen) RequestRedraw();
    seen = changes;
}

double Render() {
    const double swapStart = GameTime();
    // A run that presents a frame and draws the next is what each frame of
    // a moving view costs; a frame after a pause waits for no present, so
    // its cost says nothing about the frame rate.
    const bool backToBack = frameWaiting;
    // The input handlers run in here.
    if (frameWaiting) {
        PresentFrame();
    } else {
        PollWindowEvents();
    }
    frameWaiting = false;
    const double drawStart = GameTime();
    ProfileStep("SwapBuffers:", swapStart, drawStart, StepProfiling);
    if (UiMode == UiPlay) SetMousePosition(GameWindow.width / 2, GameWindow.height / 2);
    RepeatBackspace(drawStart);
    ShowLinkNews(drawStart);  // chat and the link's news into the HUD lines
    AdvanceDoors(drawStart);  // doors that were opened or closed take their next stage
    RefreshAim();             // the aimed block and the placement cell for this frame
    if (ProjectionRefreshRequest) {
        OnWindowResize(GameWindow.width, GameWindow.height);
        ProjectionRefreshRequest = 0;
        RequestRedraw();
    }
    RedrawOnSaveNotice();
    const Player& view = FramePlayer();
    if (!FrameDue(view, drawStart)) return NextRenderDelay(swapStart, GameTime());
    DrawFrame(view, GameVoxelList);
    if (backToBack) NoteDrawnFrame(GameTime() - swapStart);
    frameWaiting = true;
    const std::string shot = TakePendingScreenshot();
    if (!shot.empty()) {
        ShowHudNote(std::string(InterfaceText(TextScreenshotSaved)) + " " + shot, GameTime());
        RequestRedraw();  // the note shows in the next frame
    }
    FrameCounter = static_cast<uint8_t>(FrameCounter + 1);
    ProfileStep("Render:", drawStart, GameTime(), StepProfiling);
    return NextRenderDelay(swapStart, GameTime());
}

double GpuLink() {
    // Holding F4 keeps the last uploaded voxels on screen.
    if (!KeyDown(kKeyF4)) GpuLink(GameVoxelList);
    return 0.066;
}

// The step, apart from the upload of the same name, for the tables below.
static double (*const GpuLinkStep)() = GpuLink;

double Parse() {
    SwitchShips();
    Player snapshot;
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        snapshot = GamePlayer;
    }
    FollowLightSettings();
    if (snapshot.shipIndex < WorldShips.Count) FollowFlashlight(WorldShips.Ships[snapshot.shipIndex], snapshot);
    RunChangedBlockPass(GameVoxelList, snapshot);
    return 0.033;
}

double Save() {
    uint16_t ship;
    {
        // The ship switch changes the index under MotionLock.
        std::lock_guard<std::mutex> motion(MotionLock);
        ship = GamePlayer.shipIndex;
    }
    SaveShipAndResumePoint(ship);  // takes WorldLock only to read the tree
    return 300.0;
}

double OPS() {
    AgeFreeVoxels();
    FramesPerSecond = FrameCounter.exchange(0);
    return 1.0;
}

// The player's motion values change under MotionLock; when it is busy the
// bookkeeping waits for the next turn rather than block the loop.
static void UpdateDampening() {
    std::unique_lock<std::mutex> hold(MotionLock, std::try_to_lock);
    if (hold.owns_lock()) KeepDampeningMode(GamePlayer, UiMode == UiPlay);
}

// The jets' sound follows the player's motion values, read under MotionLock
// like the bookkeeping after it; the sound calls run after the lock is released.
static void UpdateThrusters() {
    std::unique_lock<std::mutex> hold(MotionLock, std::try_to_lock);
    if (!hold.owns_lock()) return;
    const bool moving = (GamePlayer.modeFlags & MovingBit) != 0;
    const int32_t speed = GamePlayer.speed;
    hold.unlock();
    UpdateThrusterSound(GameTime(), moving, DampeningMode, speed, ThrustLevel);
}

double SoundUpdates() {
    UpdateThrusters();
    UpdateDampening();
    return 0.033;
}

double Misc() {
    if (UiMode == UiPlay && (!WindowIsActive() || WindowIsIconified())) {
        // The menu-open bit is part of the player record, written under MotionLock.
        std::unique_lock<std::mutex> hold(MotionLock, std::try_to_lock);
        if (hold.owns_lock()) ToggleMenu(GamePlayer);
    }
    return 0.25;
}

// The movement and collision steps run under MotionLock (their table entry)
// and read the block trees, which a placement on the main thread may be
// growing under WorldLock. They only try it, so no thread ever waits for the
// other's lock, and run a moment later when it is busy.
static bool TryWorldLock(std::unique_lock<std::mutex>& world) {
    world = std::unique_lock<std::mutex>(WorldLock, std::try_to_lock);
    return world.owns_lock();
}

double MoveBackend() {
    std::unique_lock<std::mutex> world;
    if (!TryWorldLock(world)) return BusyRetry;
    for (uint16_t i = 0; i < WorldShips.Count; ++i) {
        Ship& ship = WorldShips.Ships[i];
        for (int axis = 0; axis < 3; ++axis) ship.SolarLoc[axis] -= ship.Velocity[axis];
    }
    RunCollisionPass();
    return 0.033;
}

double Movement() {
    std::unique_lock<std::mutex> world;
    if (!TryWorldLock(world)) return BusyRetry;
    RunMovementStep();
    return 0.033;
}

double NextSong() { return SongStep(); }

// On the main thread: the server's records go through the same building
// state (history, doors, the edit sender) as the player's own edits there.
double Network() {
    ServiceClientLink(PlatformSeconds());
    return 0.01;
}

ThreadingSystem QuadCoreSystem() {
    return ThreadingSystem{"Starting quad core threading system",
                           {"Main Thread",
                            {{"GpuLink:", 0.0, &GpuLinkLock, GpuLinkStep},
                             {"Network:", 0.1, nullptr, Network},
                             {nullptr, 0.01, nullptr, Render}}},
                           {{"Thread 2/4", {{"Parse:", 0.1, &WorldLock, Parse}}},
                            {"Thread 3/4",
                             {{nullptr, 0.0, nullptr, NextSong},
                              {"SoundUpdates:", 0.1, nullptr, SoundUpdates},
                              {"Misc:", 0.05, nullptr, Misc},
                              {"OPS:", 0.5, &WorldLock, OPS}}},
                            {"Thread 4/4",
                             {{"Movement:", 0.15, &MotionLock, Movement},
                              {"MoveBackend:", 0.3, &MotionLock, MoveBackend},
                              {"Save:", 300.0, nullptr, Save}}}}};
}

ThreadingSystem DualCoreSystem() {
    return ThreadingSystem{"Starting dual core threading system",
                           {"Main Thread",
                            {{"Movement:", 0.15, &MotionLock, Movement},
                             {nullptr, 0.0, nullptr, NextSong},
                             {"SoundUpdates:", 0.1, nullptr, SoundUpdates},
                             {"Misc:", 0.05, nullptr, Misc},
                             {"OPS:", 0.4, &WorldLock, OPS},
                             {"MoveBackend:", 0.3, &MotionLock, MoveBackend},
                             {"GpuLink:", 0.0, &GpuLinkLock, GpuLinkStep},
                             {"Network:", 0.1, nullptr, Network},
                             {nullptr, 0.01, nullptr, Render}}},
                           {{"Thread 2/2", {{"Parse:", 0.1, &WorldLock, Parse}, {"Save:", 300.0, nullptr, Save}}}}};
}

int StartQuadCoreThreading() { return RunThreadingSystem(QuadCoreSystem(), GameClock(), StepProfiling); }

int StartDualCoreThreading() { return RunThreadingSystem(DualCoreSystem(), GameClock(), StepProfiling); }
