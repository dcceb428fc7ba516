// The menu's page for playing together: the server's address and the
// player's name (both remembered in the options), joining that server,
// hosting a game, leaving, and how the last attempt went.
#pragma once

constexpr unsigned char ScreenOnline = 16;

void BuildOnlinePage();

// A click asks for work that saves and swaps ships or opens the text line,
// which must not run while the click handler holds the player: the mouse
// handler calls this after it.
void RunOnlineRequest();
