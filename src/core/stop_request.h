// Stop requests from outside the game (Ctrl-C, SIGTERM, the terminal
// closing) end it the orderly way, with its exit save. Those senders often
// repeat themselves at once (a kill of the process group, a session ending),
// so a repeated request ends the process early only after the orderly quit
// had a fair time, and never before the exit save ran.
#pragma once

// How long the orderly quit may take before a repeated request cuts it short.
constexpr double kForcedStopDelay = 3.0;

// Installs the handler: the first request sets QuitFlag; a later one, from
// kForcedStopDelay after the first, asks for the early end.
void CatchStopRequests();

// The quit path, right after the exit save: from here a forced stop may end
// the process at once. Answers whether one was asked for already.
bool ExitSaveDone();
