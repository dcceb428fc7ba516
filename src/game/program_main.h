// The process entry: brings every subsystem up in order, runs the threading
// system and ends the process with exit code 0 after a normal run.
#pragma once

#include <cstdint>

// Processor count from the system report (0 taken as 4); picks the threading system.
extern uint8_t CoreCount;

// Steps 26 to 28: the player's ship from saves/, or else a new asteroid
// seeded with the clock, and the player placed relative to it. False when
// the content cannot make an asteroid (its error line is written).
bool StartPlayerShip();

// Returns 0 only when start-up failed; otherwise ends the process itself.
int ProgramMain(int argc, char** argv);

// The command line: the first argument becomes ServerURL and clears
// SinglePlayer unless it is "0", "single", "Single" or "SINGLE"; the second
// becomes PlayerName. Longer texts are cut to the option width. True when it
// names a server to join.
bool ApplyCommandLine(int argc, char** argv);
