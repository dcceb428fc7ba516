// A UDP port of loopback that nothing holds now, for the networked tests:
// the system picks it.
#pragma once

#include <string>

// The port as text; empty when no socket could be bound.
std::string FreeLoopbackPort();
