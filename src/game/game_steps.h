// The game's scheduled steps and the two threading systems that run them.
// Each step answers the seconds until its next run, counted from its end.
#pragma once

#include <cstdint>

#include "core/relaxed.h"
#include "core/scheduler.h"

// Frames drawn since the last once-a-second step.
extern Relaxed<uint8_t> FrameCounter;

// The game's timer in seconds, shared by every loop.
double GameTime();
// The real clock and sleep the threading systems run on.
LoopClock GameClock();

double Render();        // present the last frame and draw the next one
double GpuLink();       // upload the published voxel list (the scheduler holds GpuLinkLock)
double Parse();         // ship switch, then one voxel pass (the scheduler holds WorldLock)
double Save();          // save the player's current ship
double OPS();           // once-a-second housekeeping (the scheduler holds WorldLock)
double SoundUpdates();  // thruster sounds and the dampening bookkeeping
double Misc();          // free the mouse when the window loses focus
double MoveBackend();   // ship motion and the player's collisions (the scheduler holds MotionLock)
double Movement();      // the player's input and movement physics (the scheduler holds MotionLock)
double NextSong();      // start the next track; the pause covers its length
double Network();       // the link to a joined server: messages in and out (main thread)

// The step tables of the two systems, in polling order.
ThreadingSystem QuadCoreSystem();
ThreadingSystem DualCoreSystem();

// Run the system until QuitFlag; answer 1 after the workers were joined.
int StartQuadCoreThreading();
int StartDualCoreThreading();
