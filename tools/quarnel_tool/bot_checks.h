// What the bot can tell of its copy of the server's world after building:
// a digest of every block of every ship, equal between two copies exactly
// when they hold the same blocks, and which cells of a list hold no block
// (the edits a server acknowledged must all be there after a restart).
#pragma once

#include <cstdint>
#include <string>

// "world HEX blocks N" for the ships of WorldShips.
std::string WorldDigestLine();

struct CellCheck {
    uint64_t listed = 0, missing = 0;
    bool read = false;  // the list could be read
};

// Reads "X Y Z" lines (other lines are skipped) and looks each cell up in
// the first ship.
CellCheck CheckCells(const std::string& path);
