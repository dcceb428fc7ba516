// The process entry: brings every subsystem up in order, runs the threading
// system and ends the process with exit code 0 after a normal run.
#pragma once

// Returns 0 only when start-up failed; otherwise ends the process itself.
int ProgramMain(int argc, char** argv);
