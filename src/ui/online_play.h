// Playing together from the menu: joining a server with the address and
// name the options remember, hosting a game (the server program started
// beside the game on the player's own ships, which the game then joins as a
// client) and leaving; and what the link reports, turned into HUD lines.
// Main thread, outside the click handler (these save and swap ships).
#pragma once

#include <string>

// Remembers address and name in the options file and starts joining (which
// saves the player's ships first); false with the reason as the link's status.
// The passwords go to the link alone: the options file never holds them.
bool JoinServer(const std::string& address, const std::string& name, const std::string& password,
                const std::string& serverPassword);
// Starts the server on the default port over the player's saves and joins
// it; false with a warning when the server cannot start.
bool HostGame(const std::string& name);
bool HostingGame();
// Leaves the server. A hosted one is stopped, which saves every ship, and
// the player's ships are read back from those saves.
void LeaveOnlinePlay();
// Each turn of the render step: chat lines, join and leave lines and the
// join's outcome go to the HUD's message lines, the figures take the
// players' poses, and a hosted server whose link ended is stopped.
void ShowLinkNews(double now);
