// The player flying as the game runs it, at a ship's wall and braking: the
// ship loaded from its file and brought in front of the player, the movement keys held
// through the key table and the key handler, and the movement, collision and
// dampening steps polled by the real loop at their real periods, on a clock
// of the test's own so that no run depends on the machine's speed.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/locks.h"
#include "core/scheduler.h"
#include "defs/options.h"
#include "game/game_steps.h"
#include "game/program_main.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "io/ship_file.h"
#include "player/collision.h"
#include "player/player.h"
#include "render/frame.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "ui/frame_aim.h"
#include "ui/hud.h"
#include "ui/input_handlers.h"
#include "ui/mouse_buttons.h"
#include "ui/ship_guide.h"
#include "world/block_access.h"
#include "world/ray.h"
#include "world/ship_list.h"

namespace {

// The shell's cells run from kLow to kHigh on each axis; the player is
// brought in front of its +z face, looking at it.
constexpr int kLow = 5000;
constexpr int kHigh = 5008;
constexpr float kFace = kHigh + 1.0f;
// The view's near plane reaches this far from the eye at the default field
// of view: no wall may come nearer.
constexpr float kViewReach = 0.1875f;

class Flight : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithRealContent(dir);
        Start();
    }
    void TearDown() override { ClearInputState(); }

    // A fresh start of the game's state: nothing held, the shell loaded as
    // the player's ship and brought in front of the player.
    static void Start() {
        ClearInputState();
        ResetUiMode();
        ResetInputState();
        ResetCollisionState();
        ResetPlayerMotion();
        SaveShell();
        ASSERT_TRUE(StartShipList());
        GamePlayer = Player{};
        InitPlayer(GamePlayer);
        ASSERT_TRUE(StartPlayerShip());
    }

    // A 9 x 9 x 9 hollow shell of full blocks, saved as the player's ship.
    static void SaveShell() {
        ASSERT_TRUE(StartShipList());
        Ship& ship = WorldShips.Ships[0];
        const Block cube = MakeBlock(ComponentRowOf(2));
        for (int x = kLow; x <= kHigh; ++x)
            for (int y = kLow; y <= kHigh; ++y)
                for (int z = kLow; z <= kHigh; ++z) {
                    const bool wall = x == kLow || y == kLow || z == kLow || x == kHigh || y == kHigh || z == kHigh;
                    if (wall) {
                        ASSERT_EQ(PlaceBlock(ship, cube, x, y, z), 1);
                    }
                }
        ASSERT_TRUE(SaveShip(ship));
    }

    static void Press(int key) {
        RecordKey(key, true);
        OnKey(key, 1);
    }
    static void Release(int key) {
        RecordKey(key, false);
        OnKey(key, 0);
    }

    // Moves the player back from the shell along +z by the given blocks.
    static void BackOff(float blocks) {
        GamePlayer.shipPos[2] += blocks;
        GamePlayer.solarPos[2] += static_cast<int64_t>(blocks * 10000.0f);
    }

    // Runs the movement thread's steps (and the sound step, which keeps the
    // dampening mode) for the given seconds. Between polls it checks that
    // no solid sub-voxel is within the view's reach of the eye and hands
    // the time to `each`.
    void Fly(double seconds, const std::function<void(double)>& each = {}) {
        double now = 0.0;
        LoopClock clock{[&now] { return now; },
                        [&](double pause) {
                            // Just past the wake-up time, as a real clock would be.
                            now = std::nextafter(now + pause, 1e9);
                            ExpectViewClear(now);
                            if (each) each(now);
                            if (now >= seconds) QuitFlag = 1;
                        }};
        QuitFlag = 0;
        RunLoop(MovementLoop(), 0.0, clock, StepProfiling);
        QuitFlag = 0;
    }

    void ExpectViewClear(double now) {
        if (!clear) return;
        const float* p = GamePlayer.shipPos;
        const int reach = static_cast<int>(kViewReach * 16.0f);
        for (int i = -reach; i <= reach; ++i)
            for (int j = -reach; j <= reach; ++j)
                for (int k = -reach; k <= reach; ++k)
                    if (PointSolid(WorldShips.Ships[0], p[0] + i / 16.0f, p[1] + j / 16.0f, p[2] + k / 16.0f)) {
                        ADD_FAILURE() << "the view cuts into the wall at " << now << " s, eye at " << p[0] << " "
                                      << p[1] << " " << p[2] << ", speed " << GamePlayer.speed;
                        clear = false;
                        return;
                    }
    }

    static ScheduledLoop MovementLoop() {
        const ThreadingSystem system = QuadCoreSystem();
        ScheduledLoop loop{"Thread 4/4", {}};
        for (const ScheduledLoop& worker : system.workers) {
            for (const ScheduledStep& step : worker.steps) {
                const auto* body = step.body.target<double (*)()>();
                if (body && (*body == Movement || *body == MoveBackend || *body == SoundUpdates))
                    loop.steps.push_back(step);
            }
        }
        return loop;
    }

    TempDir dir;
    bool clear = true;  // no failure seen yet
};

struct Approach {
    const char* name;
    float backOff;  // blocks further away than the 6 the ship is brought to
    bool shift;
    double seconds;  // how long the keys are held
    bool turned;     // the view turned a little off the face's normal
};

// Held W from 6 blocks, and Shift+W from further off, which meets the wall
// at up to a block a tick: the eye stops in front of the face with the
// margin, never in it nor through it, and the player, thrusting into the
// wall, stays where it met it rather than sliding along.
TEST_F(Flight, HeldThrustStopsAtTheFaceAndHoldsThere) {
    const Approach approaches[] = {
        {"W", 0.0f, false, 3.0, true},
        {"Shift+W", 24.0f, true, 4.0, true},
        {"Shift+W from far", 90.0f, true, 5.0, false},
    };
    for (const Approach& a : approaches) {
        SCOPED_TRACE(a.name);
        Start();
        clear = true;
        // The first mouse move of a start under a fresh pointer turns the
        // view by a whole step of the mouse handler's limit.
        if (a.turned) TurnView(GamePlayer, 1000, -1000);
        BackOff(a.backOff);
        if (a.shift) Press(kKeyLeftShift);
        Press('W');
        float met[3] = {0, 0, 0};
        bool reached = false;
        int32_t fastest = 0;
        Fly(a.seconds, [&](double) {
            fastest = std::max(fastest, GamePlayer.speed);
            if (reached || GamePlayer.shipPos[2] > kFace + 0.5f) return;
            reached = true;
            for (int axis = 0; axis < 3; ++axis) met[axis] = GamePlayer.shipPos[axis];
        });
        ASSERT_TRUE(reached) << "never came within half a block of the face";
        const float* p = GamePlayer.shipPos;
        EXPECT_GE(p[2], kFace + kViewReach);
        EXPECT_LT(p[2], kFace + 0.5f);
        EXPECT_NEAR(p[0], met[0], 0.1f) << "slid along the wall";
        EXPECT_NEAR(p[1], met[1], 0.1f) << "slid along the wall";
        EXPECT_LT(GamePlayer.speed, 200) << "fastest " << fastest;
        if (a.shift) {
            EXPECT_GT(fastest, 5000);
        }
        Release('W');
        Release(kKeyLeftShift);
    }
}

// Thrust held into a wall a few degrees off its normal, as a player's mouse
// leaves the view: once the eye has come to the face it stays put, through
// a release and a second press, with the shown speed 0. Inside the shell
// the same holds where two walls meet, thrusting into the corner.
TEST_F(Flight, ThrustSlightlyOffTheNormalHoldsStillAtTheWall) {
    struct Hold {
        const char* name;
        float yaw, pitch;  // degrees off the face's normal
        bool shift;
        // Inside the shell, the eye this many blocks from the walls of -x
        // and -z, thrusting into their corner; 0: in front of the shell.
        float fromX, fromZ;
    };
    const Hold holds[] = {
        {"3 degrees", 3.0f, 3.0f, false, 0.0f, 0.0f},
        {"6 and -5 degrees", 6.0f, -5.0f, false, 0.0f, 0.0f},
        {"10 degrees, Shift", -10.0f, 8.0f, true, 0.0f, 0.0f},
        {"corner, sliding along x to z", 40.0f, 4.0f, false, 0.6f, 1.5f},
        {"corner, sliding along z to x, Shift", 60.0f, -4.0f, true, 1.5f, 0.6f},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        Start();
        clear = true;
        if (h.fromX > 0.0f) {
            GamePlayer.shipPos[0] = kLow + 1.0f + h.fromX;
            GamePlayer.shipPos[1] = kLow + 4.5f;
            GamePlayer.shipPos[2] = kLow + 1.0f + h.fromZ;
        }
        SetViewAngles(GamePlayer, GamePlayer.pitch + h.pitch, GamePlayer.yaw + h.yaw);
        if (h.shift) Press(kKeyLeftShift);
        Press('W');
        Fly(4.0);  // comes to the wall
        float rest[3];
        for (int axis = 0; axis < 3; ++axis) rest[axis] = GamePlayer.shipPos[axis];
        float drift = 0.0f;
        std::string shown = SpeedLine(0.0f);
        const auto watch = [&](double) {
            for (int axis = 0; axis < 3; ++axis)
                drift = std::max(drift, std::fabs(GamePlayer.shipPos[axis] - rest[axis]));
            const std::string line = SpeedLine(SpeedPerSecond(GamePlayer.shipMove));
            if (line != SpeedLine(0.0f)) shown = line;
        };
        Fly(4.0, watch);
        Release('W');
        Fly(1.0, watch);
        Press('W');
        Fly(3.0, watch);
        EXPECT_LT(drift, 1.0f / 16.0f) << "crept along the wall";
        EXPECT_EQ(shown, SpeedLine(0.0f)) << "the HUD shows a speed";
        if (h.fromX > 0.0f) {
            EXPECT_LT(GamePlayer.shipPos[0], kLow + 1.5f) << "not in the corner";
            EXPECT_LT(GamePlayer.shipPos[2], kLow + 1.5f) << "not in the corner";
        }
        Release('W');
        Release(kKeyLeftShift);
    }
}

// Let go against the wall, the dampening brings the player to rest outside
// it, and the aim finds the wall's block in front: the player can build.
TEST_F(Flight, ReleasedAgainstTheWallThePlayerRestsOutsideAndAims) {
    TurnView(GamePlayer, 1000, -1000);
    Press('W');
    Fly(3.0);
    Release('W');
    Fly(2.0);
    const float* p = GamePlayer.shipPos;
    EXPECT_GE(p[2], kFace + kViewReach);
    EXPECT_LT(p[2], kFace + 0.5f);
    EXPECT_EQ(GamePlayer.speed, 0);
    ASSERT_TRUE(RefreshAim());
    EXPECT_EQ(GamePlayer.aimFlags[1] & AimInvalidBit, 0);
    EXPECT_EQ(GamePlayer.hitCell[2], kHigh);
    EXPECT_NEAR(GamePlayer.hitCell[0], p[0], 1.0f);
    EXPECT_NEAR(GamePlayer.hitCell[1], p[1], 1.0f);
}

// Space brakes clearly harder than letting go, which leaves the stop to the
// suit's dampening: the player stops in about half the time.
TEST_F(Flight, SpaceStopsInAboutHalfTheTimeOfLettingGo) {
    double stopped[2] = {0.0, 0.0};
    for (int brake = 0; brake < 2; ++brake) {
        Start();
        BackOff(300.0f);  // open space: no wall within reach of the grab
        Press('W');
        Fly(3.0);
        Release('W');
        ASSERT_GT(GamePlayer.speed, 5000);
        if (brake) Press(' ');
        double restAt = 0.0;
        Fly(10.0, [&](double now) {
            if (restAt == 0.0 && GamePlayer.speed == 0) restAt = now;
        });
        if (brake) Release(' ');
        ASSERT_GT(restAt, 0.0) << (brake ? "braking" : "letting go") << " never stopped";
        stopped[brake] = restAt;
    }
    EXPECT_LT(stopped[1], 0.6 * stopped[0]) << "letting go " << stopped[0] << " s, braking " << stopped[1] << " s";
}

// Clicks in front of the shell's wall, eye still: a block goes before the
// face only where it stays out of the player's body (a block a tenth of a
// block from the eye would fill the view), and every click that places
// nothing says why on the very next frame, with nothing else changing.
TEST_F(Flight, AClickBesideTheEyePlacesNothingAndSaysWhyOnTheNextFrame) {
    const struct {
        float fromFace;  // the eye's distance from the wall
        bool placed;     // whether the first click places before the face
    } cases[] = {{1.1f, false}, {1.3f, true}, {2.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromFace);
        Start();
        clear = true;
        GamePlayer.shipPos[2] = kFace + c.fromFace;
        Fly(0.3);
        const int cell[3] = {static_cast<int>(GamePlayer.shipPos[0]), static_cast<int>(GamePlayer.shipPos[1]),
                             kHigh + 1};
        for (int click = 0; click < 3; ++click) {
            ASSERT_TRUE(RefreshAim());
            const bool before = BlockExists(WorldShips.Ships[0], cell[0], cell[1], cell[2] + click);
            while (FrameDue(GamePlayer, 0.0)) {}
            Hud.note.clear();
            RunButtonAction(GameOptions.mainMouse, 1);
            RunButtonAction(GameOptions.mainMouse, 0);
            const bool placed = BlockExists(WorldShips.Ships[0], cell[0], cell[1], cell[2] + click) != before;
            if (click == 0) {
                EXPECT_EQ(placed, c.placed);
            }
            if (!placed) {
                EXPECT_EQ(Hud.note, "Too close to place") << "click " << click;
                EXPECT_TRUE(FrameDue(GamePlayer, 0.0)) << "click " << click << " is not shown";
            }
            Fly(0.5);
        }
    }
}

}  // namespace
