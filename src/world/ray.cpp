/*
 * Moves points through a ship's block tree and tests what they meet. The three builders derive
 * step, phases and budget from a direction; StepCell or StepSubVoxel then moves the ray by at most
 * one axis per call, so a caller loops until an answer ends it. A ray carries all its own state
 * and the ship is only read. StepSubVoxel and PointSolid share SolidAt, so both judge a sub-voxel
 * alike.
 */
#include "world/ray.h"

#include <cmath>

#include "defs/component.h"
#include "world/block_tree.h"
#include "world/graphic_block.h"
#include "world/orientation.h"
#include "world/ship.h"

namespace {

// Gives the largest magnitude phase 1, the middle one 2, the smallest 3;
// equal magnitudes go in axis order x, y, z so each axis has its own phase.
void AssignPhases(Ray& ray, const float d[3]) {
    // For (2, -5, 2) y ranks 1, x ranks 2 and z ranks 3, because the tie between x and z goes to
    // the earlier axis.
    uint8_t phase[3];
    for (int a = 0; a < 3; ++a) {
        int rank = 1;
        for (int b = 0; b < 3; ++b) {
            if (std::fabs(d[b]) > std::fabs(d[a]) || (std::fabs(d[b]) == std::fabs(d[a]) && b < a)) ++rank;
        }
        phase[a] = static_cast<uint8_t>(rank);
    }
    ray.PhaseX = phase[0];
    ray.PhaseY = phase[1];
}

float Largest(const float d[3]) { return std::fmax(std::fabs(d[0]), std::fmax(std::fabs(d[1]), std::fabs(d[2]))); }

// The cell of a point, or false when the point lies outside the ship.
bool CellOf(const float pos[3], int cell[3]) {
    for (int a = 0; a < 3; ++a) {
        // The negated form rejects NaN too, and the test must precede the cast, which is undefined
        // for values an int cannot hold.
        if (!(pos[a] >= 0.0f && pos[a] < static_cast<float>(ShipSpan))) return false;
        cell[a] = static_cast<int>(pos[a]);
        if (cell[a] >= ShipSpan) return false;
    }
    return true;
}

// Moves the axis whose phase is current, then advances the phase.
void MoveOneAxis(Ray& ray) {
    int axis = ray.Phase == ray.PhaseX ? 0 : ray.Phase == ray.PhaseY ? 1 : 2;
    ray.Pos[axis] += ray.Step[axis];
    ray.Phase = static_cast<uint8_t>(ray.Phase == 3 ? 1 : ray.Phase + 1);
}

bool OutOfSteps(Ray& ray) {
    // The call that finds 1 left is already spent, so a budget of N allows at most N - 1 moves.
    bool spent = ray.StepsLeft <= 1;
    --ray.StepsLeft;
    return spent;
}

// The sub-voxel test inside a cell that holds a non-empty block.
int SolidAt(const Block& block, const GraphicBlock* graphic, const float pos[3]) {
    int sub[3];
    for (int a = 0; a < 3; ++a) {
        // Position 7.3 lies in sub-voxel 4, since 0.3 x 16 = 4.8.
        sub[a] = static_cast<int>((pos[a] - std::floor(pos[a])) * 16.0f);
        if (sub[a] > 15) sub[a] = 15;
    }
    int index = OrientedModelIndex(BlockFacing(block), BlockRotation(block), sub[0], sub[1], sub[2]);
    if (index < 0) return 0;  // a facing with no orientation is not solid
    const ComponentDef& row = ComponentRow(block.Component);
    if (row.model == nullptr || row.model[index].opacity == 0) return 0;
    // Damage bits are numbered by model index, not by local position, so the turned index serves
    // the model and the damage alike.
    if (BlockState(block) == BlockDamaged && graphic != nullptr && graphic->Damage != nullptr &&
        DamageBitSet(*graphic->Damage, index))
        return 0;
    return 1;
}

}  // namespace

Ray CellRay(const uint16_t a[3], const uint16_t b[3]) {
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = static_cast<float>(b[i]) - static_cast<float>(a[i]);
    if (d[0] == d[1]) d[0] *= 0.999f;
    if (d[0] == d[2]) d[1] *= 0.999f;
    if (d[2] == d[1]) d[2] *= 0.999f;
    float n = Largest(d);
    Ray ray{};
    for (int i = 0; i < 3; ++i) {
        ray.Step[i] = n > 0 ? d[i] / n : 0.0f;
        // Starts one full step beyond a, so the walk does not begin in the source cell: from 10
        // with Step 1, Pos is 11.25.
        ray.Pos[i] = static_cast<float>(a[i]) + 0.25f + ray.Step[i];
        ray.Target[i] = b[i];
    }
    AssignPhases(ray, d);
    ray.Phase = 3;
    // Three calls move each axis once, hence the factor 3: n = 10 gives a budget of 40.
    ray.StepsLeft = static_cast<int32_t>((n + 3.5f) * 3.0f);
    return ray;
}

Ray FineRay(const float p[3], const float q[3]) {
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = p[i] - q[i];
    float n = Largest(d);
    Ray ray{};
    for (int i = 0; i < 3; ++i) {
        ray.Step[i] = n > 0 ? -d[i] / (16.0f * n) : 0.0f;
        ray.Pos[i] = p[i];
        float target = std::fabs(q[i]);
        ray.Target[i] = static_cast<uint16_t>(target < 65535.0f ? target : 65535.0f);
    }
    AssignPhases(ray, d);
    ray.Phase = 1;
    // One block takes 16 steps on each of three axes, so 48 calls, with half a block to spare: n =
    // 2 gives 120.
    ray.StepsLeft = static_cast<int32_t>((n + 0.5f) * 48.0f);
    return ray;
}

Ray ProbeRay(const float p[3], const float q[3]) {
    float d[3];
    bool same = p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
    // With p equal to q there is no direction; the tiny one used here keeps n above zero for the
    // division below, and the budget of 1 ends the ray at its first StepSubVoxel.
    for (int i = 0; i < 3; ++i) d[i] = same ? -0.001f : p[i] - q[i];
    float n = Largest(d);
    Ray ray{};
    int cell[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        ray.Step[i] = d[i] / (16.0f * n);
        ray.Pos[i] = p[i];
    }
    AssignPhases(ray, d);
    ray.Phase = 1;
    ray.Moving = true;
    ray.StepsLeft = same ? 1 : static_cast<int32_t>((n + 0.05f) * 48.0f);
    if (CellOf(ray.Pos, cell)) {
        TreeIndex index = SplitCoordinate(cell[0], cell[1], cell[2]);
        ray.CellIndex[0] = index.Mega;
        ray.CellIndex[1] = index.Super;
        ray.CellIndex[2] = index.Chunk;
        ray.CellIndex[3] = index.Block;
    }
    return ray;
}

int StepCell(Ray& ray, const Ship& ship) {
    if (OutOfSteps(ray)) return RayOutOfSteps;
    int cell[3];
    // Tested before the move, so the call that enters the target cell answers by what the cell
    // holds, and RayAtTarget can only follow on the next call.
    if (CellOf(ray.Pos, cell) && cell[0] == ray.Target[0] && cell[1] == ray.Target[1] && cell[2] == ray.Target[2])
        return RayAtTarget;
    MoveOneAxis(ray);
    // Leaving the ship's span does not end the ray; the budget bounds how long it goes on outside.
    if (!CellOf(ray.Pos, cell)) return RayEmpty;
    TreeIndex index = SplitCoordinate(cell[0], cell[1], cell[2]);
    TreePath path;
    return LocateInTree(ship, index, path) == LookupFound ? RayHit : RayEmpty;
}

int StepSubVoxel(Ray& ray, const Ship& ship) {
    if (OutOfSteps(ray)) return RayOutOfSteps;
    if (ray.Moving) MoveOneAxis(ray);
    int cell[3];
    if (!CellOf(ray.Pos, cell)) return RayMissingLevel;
    TreeIndex index = SplitCoordinate(cell[0], cell[1], cell[2]);
    // The first point in a new cell stops the ray for good: later calls test this same point again
    // until the budget runs out.
    if (index.Block != ray.CellIndex[3]) {
        ray.Moving = false;
        ray.CellIndex[0] = index.Mega;
        ray.CellIndex[1] = index.Super;
        ray.CellIndex[2] = index.Chunk;
        ray.CellIndex[3] = index.Block;
    }
    TreePath path;
    int found = LocateInTree(ship, index, path);
    if (found < LookupEmpty) return RayMissingLevel;
    if (found == LookupEmpty) return RayEmpty;
    const GraphicBlock* graphic = path.Chunk->Graphics != nullptr ? &path.Chunk->Graphics[index.Block] : nullptr;
    return SolidAt(*path.Cell, graphic, ray.Pos);
}

int PointSolid(const Ship& ship, float x, float y, float z) {
    const float pos[3] = {x, y, z};
    int cell[3];
    // Probes of open space beyond the ship's span are simply empty.
    if (!CellOf(pos, cell)) return 0;
    TreeIndex index = SplitCoordinate(cell[0], cell[1], cell[2]);
    TreePath path;
    if (LocateInTree(ship, index, path) != LookupFound) return 0;
    const GraphicBlock* graphic = path.Chunk->Graphics != nullptr ? &path.Chunk->Graphics[index.Block] : nullptr;
    return SolidAt(*path.Cell, graphic, pos);
}
