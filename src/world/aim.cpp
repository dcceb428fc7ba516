/*
 * Works out which block the player aims at, which empty cell a new block would go into and whether
 * the preview may be shown. UpdateAim copies the aim fields into an Aim, probes the viewer's own
 * cell, then traces a ray along the view, and writes the result back in one go. The eye and view
 * come from the snapshot, while the fields read and written belong to the player. A field that no
 * step sets keeps its value from the last update.
 */
#include "world/aim.h"

#include "defs/options.h"
#include "player/player.h"
#include "world/block_access.h"
#include "world/block_tree.h"
#include "world/ray.h"
#include "world/ship.h"

namespace {

// Marker components of the aim preview.
constexpr uint16_t kMarkerNone = 1;
constexpr uint16_t kMarkerFace = 3;
// Goes with a place cell of 0, 0, 0: something is aimed at, but there is no free cell to build in.
constexpr uint16_t kMarkerInside = 4;

// Second-byte bit that makes a hit clear the reach.
constexpr uint8_t kClearReachBit = 0x10;

// How far the aiming ray looks, in blocks.
constexpr float kAimDistance = 12.0f;

// The aim fields being computed, written back to the player at the end.
struct Aim {
    uint8_t flags[2];
    uint16_t aimCell[3], placeCell[3], hitCell[3];
    Block marker;
    AimedBlock aimed;
    float reach;
};

Aim ReadAim(const Player& player) {
    Aim aim;
    aim.flags[0] = player.aimFlags[0];
    aim.flags[1] = player.aimFlags[1];
    for (int a = 0; a < 3; ++a) {
        aim.aimCell[a] = player.aimCell[a];
        aim.placeCell[a] = player.placeCell[a];
        aim.hitCell[a] = player.hitCell[a];
    }
    aim.marker = player.aimMarker;
    aim.aimed = player.aimedBlock;
    aim.reach = player.reach;
    return aim;
}

void WriteAim(Player& player, const Aim& aim) {
    player.aimFlags[0] = aim.flags[0];
    player.aimFlags[1] = aim.flags[1];
    for (int a = 0; a < 3; ++a) {
        player.aimCell[a] = aim.aimCell[a];
        player.placeCell[a] = aim.placeCell[a];
        player.hitCell[a] = aim.hitCell[a];
    }
    player.aimMarker = aim.marker;
    player.aimedBlock = aim.aimed;
    player.reach = aim.reach;
}

void SetCell(uint16_t cell[3], int x, int y, int z) {
    cell[0] = static_cast<uint16_t>(x);
    cell[1] = static_cast<uint16_t>(y);
    cell[2] = static_cast<uint16_t>(z);
}

// Copies the block at a cell into the aimed-block fields.
void ReadAimedBlock(const Ship& ship, const int cell[3], AimedBlock& aimed) {
    // Starts from the current values, so any field that GetBlock does not write stays as it was.
    Block block{aimed.Flags, aimed.Spare, aimed.Material, aimed.Component, aimed.Temperature, 0, 0};
    GetBlock(ship, cell[0], cell[1], cell[2], block);
    aimed = AimedBlock{block.Flags, block.Spare, block.Material, block.Component, block.Temperature};
}

// A cell outside the ship counts as occupied: nothing can be placed there.
bool CellFree(const Ship& ship, int x, int y, int z) {
    return ValidCoordinate(x, y, z) && !BlockExists(ship, x, y, z);
}

// Looks for a hit within the block that fills the viewer's cell and answers true only for a real
// hit. A missing level sets stop instead, which keeps UpdateAim from tracing the longer ray, so
// the cells of the last update remain.
bool HitsInsideEyeCell(const Ship& ship, const float eye[3], const float view[3], const int eyeCell[3], Aim& aim,
                       bool& stop) {
    const float behind[3] = {eye[0] - view[0], eye[1] - view[1], eye[2] - view[2]};
    Ray probe = ProbeRay(eye, behind);
    int answer;
    do answer = StepSubVoxel(probe, ship);
    while (answer == RayEmpty);
    stop = answer == RayMissingLevel;
    if (answer != RayHit) return false;
    ReadAimedBlock(ship, eyeCell, aim.aimed);
    SetCell(aim.aimCell, eyeCell[0], eyeCell[1], eyeCell[2]);
    SetCell(aim.hitCell, eyeCell[0], eyeCell[1], eyeCell[2]);
    aim.marker.Component = kMarkerInside;
    // The viewer is in the aimed cell itself, so no face was crossed against which a block could
    // be placed.
    SetCell(aim.placeCell, 0, 0, 0);
    return true;
}

// Finds the empty cell against the face the ray came through.
void FindPlaceCell(const Ship& ship, const float pre[3], const float pos[3], const int hit[3], Aim& aim) {
    // Compares the last position before the hit with the hit itself to see on which axis the ray
    // moved, trying x, then z, then y. From 4.99, 2.5, 7.5 to 5.0, 2.5, 7.5 only x changed, so
    // with hit cell 5, 2, 7 the place cell becomes 4, 2, 7 if that is free, with facing 6. If an
    // axis moved without leaving the hit cell, CellFree tests that occupied cell and the next axis
    // gets its turn.
    const int preCell[3] = {static_cast<int>(pre[0]), static_cast<int>(pre[1]), static_cast<int>(pre[2])};
    SetCell(aim.placeCell, hit[0], hit[1], hit[2]);
    if (pre[0] != pos[0] && CellFree(ship, preCell[0], hit[1], hit[2])) {
        aim.placeCell[0] = static_cast<uint16_t>(preCell[0]);
        SetBlockFacing(aim.marker, pre[0] > pos[0] ? 4 : 6);
    } else if (pre[2] != pos[2] && CellFree(ship, hit[0], hit[1], preCell[2])) {
        aim.placeCell[2] = static_cast<uint16_t>(preCell[2]);
        SetBlockFacing(aim.marker, pre[2] > pos[2] ? 1 : 3);
    } else if (pre[1] != pos[1] && CellFree(ship, hit[0], preCell[1], hit[2])) {
        aim.placeCell[1] = static_cast<uint16_t>(preCell[1]);
        aim.marker.Component = kMarkerFace;
        SetBlockFacing(aim.marker, pre[1] > pos[1] ? 2 : 5);
    } else {
        aim.marker.Component = kMarkerInside;
        SetCell(aim.placeCell, 0, 0, 0);
    }
}

// Walks the fine ray; false when it met nothing.
bool AimAlongView(const Ship& ship, const float eye[3], const float view[3], const int eyeCell[3], Aim& aim) {
    // The view vector has length 1, so this point lies exactly kAimDistance blocks away.
    const float far[3] = {eye[0] + kAimDistance * view[0], eye[1] + kAimDistance * view[1],
                          eye[2] + kAimDistance * view[2]};
    Ray ray = FineRay(eye, far);
    float pre[3];
    int answer;
    do {
        // Saved before each step, so when the loop ends pre is the position just before the hit
        // and ray.Pos the hit itself. FindPlaceCell needs both.
        pre[0] = ray.Pos[0];
        pre[1] = ray.Pos[1];
        pre[2] = ray.Pos[2];
        answer = StepCell(ray, ship);
    } while (answer == RayEmpty || answer == RayAtTarget);
    if (answer == RayOutOfSteps) return false;
    const int hit[3] = {static_cast<int>(ray.Pos[0]), static_cast<int>(ray.Pos[1]), static_cast<int>(ray.Pos[2])};
    ReadAimedBlock(ship, hit, aim.aimed);
    SetCell(aim.aimCell, hit[0], hit[1], hit[2]);
    SetCell(aim.hitCell, hit[0], hit[1], hit[2]);
    // If the ray came straight from the viewer's cell, a block placed against that face would fill
    // the cell the viewer is in, so no place cell is offered.
    bool fromEyeCell = static_cast<int>(pre[0]) == eyeCell[0] && static_cast<int>(pre[1]) == eyeCell[1] &&
                       static_cast<int>(pre[2]) == eyeCell[2];
    if (fromEyeCell) {
        aim.marker.Component = kMarkerInside;
        SetCell(aim.placeCell, 0, 0, 0);
    } else {
        FindPlaceCell(ship, pre, ray.Pos, hit, aim);
    }
    if (aim.flags[1] & kClearReachBit) aim.reach = 0.0f;
    return true;
}

// The preview and aim-invalid bits from the other flags.
void FinishFlags(Aim& aim, int state) {
    // The second byte becomes the high half: 0x03c0 covers the top two bits of flags[0] and the
    // low two of flags[1]. A flags[1] of 0x02 gives 0x0200, which both suppresses the preview and
    // makes the aim invalid; a flags[0] of 0x80 only suppresses. The word is taken before either
    // byte changes, so both tests see the incoming flags.
    uint16_t word = static_cast<uint16_t>(aim.flags[0] | (aim.flags[1] << 8));
    bool suppress = (word & 0x03c0) != 0 || state == 0 || GameOptions.showReticle == 0;
    aim.flags[0] = static_cast<uint8_t>(suppress ? aim.flags[0] | PreviewSuppressedBit
                                                 : aim.flags[0] & ~PreviewSuppressedBit);
    bool valid = state != 0 && (word & 0x0040) == 0 && (word & 0x0200) == 0;
    aim.flags[1] = static_cast<uint8_t>(valid ? aim.flags[1] & ~AimInvalidBit : aim.flags[1] | AimInvalidBit);
}

}  // namespace

// Answers 1 when the flags were finished and written back, and 0 when the aim is suppressed, the
// ship has no tree, the state is 4 or more, or the ray met nothing.
int UpdateAim(Player& player, const Player& snapshot, const Ship& ship) {
    Aim aim = ReadAim(player);
    if ((aim.flags[1] & PreviewSuppressedBit) || ship.Root == nullptr) {
        player.aimFlags[0] |= PreviewSuppressedBit;
        return 0;
    }
    int state = aim.flags[0] & AimStateMask;
    if (state >= 4) return 0;
    // States 0 and 3 trace no ray: they keep the cells of the last update and only have their
    // flags finished.
    if (state == 1 || state == 2) {
        const float* eye = snapshot.shipPos;
        // With yaw and pitch 0 this is 0, 0, -1, a view along negative z.
        const float view[3] = {-snapshot.cosPitch * snapshot.sinYaw, snapshot.sinPitch,
                               -snapshot.cosPitch * snapshot.cosYaw};
        // The casts cut toward zero, so an eye at -0.5 also lands in cell 0. That is why the sign
        // of the eye is tested as well as the cell.
        const int eyeCell[3] = {static_cast<int>(eye[0]), static_cast<int>(eye[1]), static_cast<int>(eye[2])};
        aim.marker.Component = kMarkerFace;
        bool stop = false;
        // A player far outside the ship's span has no eye cell to test.
        bool inBlock = eye[0] >= 0 && eye[1] >= 0 && eye[2] >= 0 &&
                       ValidCoordinate(eyeCell[0], eyeCell[1], eyeCell[2]) &&
                       BlockExists(ship, eyeCell[0], eyeCell[1], eyeCell[2]);
        bool done = inBlock && HitsInsideEyeCell(ship, eye, view, eyeCell, aim, stop);
        if (!done && !stop && !AimAlongView(ship, eye, view, eyeCell, aim)) {
            aim.marker.Component = kMarkerNone;
            // A miss returns without FinishFlags, so its bits are set by hand: aim invalid,
            // preview suppressed and the state put back to 1. The cells keep their old values,
            // which the invalid bit marks as out of date.
            aim.flags[1] = static_cast<uint8_t>((aim.flags[1] & ~kClearReachBit) | AimInvalidBit);
            aim.flags[0] = static_cast<uint8_t>((aim.flags[0] & ~AimStateMask) | 1 | PreviewSuppressedBit);
            WriteAim(player, aim);
            return 0;
        }
    }
    FinishFlags(aim, state);
    WriteAim(player, aim);
    return 1;
}
