// The server's one authoritative copy of the world: every ship of its data
// folder (Paths.saves) in WorldShips, saved there the durable way. Players'
// requests run through the same building tools as in the game, each in the
// history of the player who asked, and come out as forward steps, the cell
// records every client applies. One thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "building/edit_history.h"
#include "building/edit_request.h"

// Loads every ship file of the data folder, or on a first start grows the
// start asteroid as the game does and saves it. False with an error line
// when there is nothing to serve.
bool OpenServerWorld();
// Saves every ship; false when one could not be saved (its line is written).
bool SaveServerWorld();

// False, with a warning naming the player, for a request the tools could
// not take as the game makes them: an unknown ship, a cell outside the ship
// span, a row past the tables, a face step that is no unit step.
bool EditRequestAllowed(const EditRequest& request, const std::string& player);
// Carries out an allowed request in the player's history (a door runs to
// the stage it rests at); answers the steps it made, forward.
std::vector<EditStep> RunPlayerEdit(const EditRequest& request, EditHistory& history, double now);

// Loads a ship file that a player uploaded as a new ship of the world under
// a free name like name, saves it and answers its index; -1 with a line
// when the file is no ship.
int AddUploadedShip(const std::string& path, const std::string& name);
