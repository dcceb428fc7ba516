// Where the player left off: the current ship, the block in hand and the
// player's place and view in that ship, kept in "resume.txt" in the saves
// folder beside the ship files. Written whenever the current ship is saved;
// read at start-up, which opens that ship and puts the player back.
#pragma once

#include <cstdint>
#include <string>

struct Player;

constexpr const char* kResumeFileName = "resume.txt";

struct ResumePoint {
    std::string ship;  // a plain save name
    uint16_t material = 0;
    int32_t componentCode = 0;  // the code, so a reordered component file keeps the block
    uint8_t facing = 0, rotation = 0;
    float place[3] = {0, 0, 0};  // the player's position in the ship, in blocks
    float pitch = 0, yaw = 0;
};

// "<saves>/resume.txt".
std::string ResumePath();

// The point of a player in the named ship.
ResumePoint ResumePointOf(const Player& player, const std::string& ship);
// Writes the file the durable way; false, with a warning, when it fails.
bool WriteResumePoint(const ResumePoint& point);
// Reads the file. No file answers false quietly; a damaged one (a missing
// or bad line, a name that is no plain save name, a place outside the ship
// span, a block the tables lack) answers false with a warning, so the game
// starts as it would without one.
bool ReadResumePoint(ResumePoint& point);
// Puts the block in hand and the view of the point into the player; its
// place is the caller's, who knows the ship.
void ApplyResumeBlockAndView(const ResumePoint& point, Player& player);

// Saves the ship at index of the ship list, and where the player is in it
// when it is the player's: the save points of the game go through here.
// Answers whether the ship was saved (a resume file that could not be
// written only warns).
bool SaveShipAndResumePoint(uint16_t index);
