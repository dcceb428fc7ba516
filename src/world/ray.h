// Rays through a ship's block tree. A ray moves one axis per step, cycling
// through the axes from the largest direction component to the smallest, so
// every cell it passes through is entered and tested.
#pragma once

#include <cstdint>

struct Ship;

struct Ray {
    float Step[3];          // added to one coordinate when that axis moves
    float Pos[3];           // the current point
    uint16_t Target[3];     // the cell aimed at (StepCell only)
    int32_t StepsLeft;      // the step budget
    uint8_t PhaseX;         // phase (1 to 3) at which x moves
    uint8_t PhaseY;         // phase at which y moves; z takes the remaining one
    uint8_t Phase;          // the current phase
    bool Moving;            // StepSubVoxel: the ray still advances
    uint16_t CellIndex[4];  // tree indices of the current cell
};

// Answers of StepCell and StepSubVoxel.
constexpr int RayOutOfSteps = -1;
constexpr int RayMissingLevel = -2;
constexpr int RayEmpty = 0;
constexpr int RayHit = 1;
constexpr int RayAtTarget = 2;

// From cell a towards cell b, one cell per main-axis step (light casting).
Ray CellRay(const uint16_t a[3], const uint16_t b[3]);
// From p towards q in sixteenth-block steps; stepped with StepCell.
Ray FineRay(const float p[3], const float q[3]);
// From p away from q in sixteenth-block steps; stepped with StepSubVoxel.
Ray ProbeRay(const float p[3], const float q[3]);

// -1 out of steps, 2 at the target cell, 1 entered an occupied cell, 0 an
// empty or missing one.
int StepCell(Ray& ray, const Ship& ship);
// -1 out of steps, -2 a level is missing at the cell, 1 inside a solid
// sub-voxel, 0 otherwise. Stops at the first point of a new cell.
int StepSubVoxel(Ray& ray, const Ship& ship);

// 1 when the point lies inside a solid sub-voxel of a block, else 0. A block
// whose facing has no orientation counts as not solid, and so does a point
// outside the ship's span (silently: the collision probes ask it every tick).
int PointSolid(const Ship& ship, float x, float y, float z);
