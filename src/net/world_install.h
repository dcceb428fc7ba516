// Putting ships that came over the network into WorldShips while the
// game's threads run, and the player's own ships back afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Ship;

// Saves every ship of WorldShips (the player's, before a join replaces
// them) and answers their save names.
std::vector<std::string> SaveOwnShips();
// Replaces every ship of WorldShips with these (taken over; index for
// index) under WorldLock, holds the player's saves, forgets the edit history
// of the ships that went, and puts the player on ship 0 in reach of it.
void InstallWorld(std::vector<Ship>& ships);
// The same server's world again, after a reconnect: each ship lies where
// the one it replaces lay, and the player stays where they were (on ship 0
// when their ship is gone).
void ReinstallWorld(std::vector<Ship>& ships);
// Puts one ship at index (replacing one, or appending at the end) under
// WorldLock; false for an index past the end.
bool InstallShip(uint16_t index, Ship& ship);
// Back to the player's ships as saved: releases the saves, loads each name
// and puts the player on ship 0 in reach of it.
void RestoreOwnShips(const std::vector<std::string>& saves);
// Saves the ship at index into saves/ under a free name like its own (the
// player's saves stay held for everything else); the name, empty on failure.
std::string SaveDownloadedShip(uint16_t index);
