// The movement step of the movement thread, which drives the input step and
// then the movement physics.
#pragma once

// The input step unless the menu is open, then the physics, for GamePlayer
// in its current ship. The caller holds MotionLock.
void RunMovementStep();
