#include "player/aim.h"

#include "defs/options.h"
#include "player/player.h"
#include "world/block_reads.h"
#include "world/block_tree.h"
#include "world/ray.h"
#include "world/ship.h"

namespace {

// Marker components of the aim preview.
constexpr uint16_t kMarkerNone = 1;
constexpr uint16_t kMarkerFace = 3;
constexpr uint16_t kMarkerInside = 4;

// Second-byte bit that a miss clears.
constexpr uint8_t kHitSeenBit = 0x10;

// The reach the mouse wheel sets: the aim looks this far, no farther.
constexpr float kShortestReach = 1.0f;
constexpr float kLongestReach = 10.0f;

// The aim fields being computed, written back to the player at the end.
// They carry the player's field names, so one copy serves both ways.
struct Aim {
    uint8_t aimFlags[2];
    uint16_t aimCell[3], placeCell[3], hitCell[3];
    Block aimMarker;
    AimedBlock aimedBlock;
    float reach;
};

template <typename From, typename To>
void CopyAimFields(const From& from, To& to) {
    to.aimFlags[0] = from.aimFlags[0];
    to.aimFlags[1] = from.aimFlags[1];
    for (int a = 0; a < 3; ++a) {
        to.aimCell[a] = from.aimCell[a];
        to.placeCell[a] = from.placeCell[a];
        to.hitCell[a] = from.hitCell[a];
    }
    to.aimMarker = from.aimMarker;
    to.aimedBlock = from.aimedBlock;
    to.reach = from.reach;
}

void SetCell(uint16_t cell[3], int x, int y, int z) {
    cell[0] = static_cast<uint16_t>(x);
    cell[1] = static_cast<uint16_t>(y);
    cell[2] = static_cast<uint16_t>(z);
}

// Copies the block at a cell into the aimed-block fields.
void ReadAimedBlock(const Ship& ship, const int cell[3], AimedBlock& aimed) {
    Block block{aimed.Flags, aimed.Spare, aimed.Material, aimed.Component, aimed.Temperature, 0, 0};
    GetBlock(ship, cell[0], cell[1], cell[2], block);
    aimed = AimedBlock{block.Flags, block.Spare, block.Material, block.Component, block.Temperature};
}

// A cell outside the ship counts as occupied: nothing can be placed there.
bool CellFree(const Ship& ship, int x, int y, int z) { return ValidCoordinate(x, y, z) && !BlockExists(ship, x, y, z); }

bool HitsInsideEyeCell(const Ship& ship, const float eye[3], const float view[3], const int eyeCell[3], Aim& aim,
                       bool& stop) {
    const float behind[3] = {eye[0] - view[0], eye[1] - view[1], eye[2] - view[2]};
    Ray probe = ProbeRay(eye, behind);
    int answer;
    do answer = StepSubVoxel(probe, ship);
    while (answer == RayEmpty);
    stop = answer == RayMissingLevel;
    if (answer != RayHit) return false;
    ReadAimedBlock(ship, eyeCell, aim.aimedBlock);
    SetCell(aim.aimCell, eyeCell[0], eyeCell[1], eyeCell[2]);
    SetCell(aim.hitCell, eyeCell[0], eyeCell[1], eyeCell[2]);
    aim.aimMarker.Component = kMarkerInside;
    SetCell(aim.placeCell, 0, 0, 0);
    return true;
}

// Finds the empty cell against the face the ray came through. The face
// marker is drawn in that cell, framing its side against the aimed block, so
// it lies on the near face from outside whatever the aimed block's shape.
void FindPlaceCell(const Ship& ship, const float pre[3], const float pos[3], const int hit[3], Aim& aim) {
    const int preCell[3] = {static_cast<int>(pre[0]), static_cast<int>(pre[1]), static_cast<int>(pre[2])};
    SetCell(aim.placeCell, hit[0], hit[1], hit[2]);
    if (pre[0] != pos[0] && CellFree(ship, preCell[0], hit[1], hit[2])) {
        aim.placeCell[0] = static_cast<uint16_t>(preCell[0]);
        SetBlockFacing(aim.aimMarker, pre[0] > pos[0] ? 4 : 6);
    } else if (pre[2] != pos[2] && CellFree(ship, hit[0], hit[1], preCell[2])) {
        aim.placeCell[2] = static_cast<uint16_t>(preCell[2]);
        SetBlockFacing(aim.aimMarker, pre[2] > pos[2] ? 1 : 3);
    } else if (pre[1] != pos[1] && CellFree(ship, hit[0], preCell[1], hit[2])) {
        aim.placeCell[1] = static_cast<uint16_t>(preCell[1]);
        aim.aimMarker.Component = kMarkerFace;
        SetBlockFacing(aim.aimMarker, pre[1] > pos[1] ? 2 : 5);
    } else {
        aim.aimMarker.Component = kMarkerInside;
        SetCell(aim.placeCell, 0, 0, 0);
        return;
    }
    for (int a = 0; a < 3; ++a) aim.aimCell[a] = aim.placeCell[a];
}

float Reach(const Aim& aim) {
    return aim.reach < kShortestReach ? kShortestReach : aim.reach > kLongestReach ? kLongestReach : aim.reach;
}

// Whether the ray's point lies within the reach of the eye.
bool WithinReach(const float eye[3], const float pos[3], float reach) {
    float squared = 0.0f;
    for (int a = 0; a < 3; ++a) squared += (pos[a] - eye[a]) * (pos[a] - eye[a]);
    return squared <= reach * reach;
}

// Walks the fine ray up to the reach; false when it met nothing there.
bool AimAlongView(const Ship& ship, const float eye[3], const float view[3], const int eyeCell[3], Aim& aim) {
    const float reach = Reach(aim);
    const float far[3] = {eye[0] + reach * view[0], eye[1] + reach * view[1], eye[2] + reach * view[2]};
    Ray ray = FineRay(eye, far);
    float pre[3];
    int answer;
    do {
        pre[0] = ray.Pos[0];
        pre[1] = ray.Pos[1];
        pre[2] = ray.Pos[2];
        answer = StepCell(ray, ship);
    } while (answer == RayEmpty || answer == RayAtTarget);
    if (answer == RayOutOfSteps || !WithinReach(eye, pre, reach)) return false;
    const int hit[3] = {static_cast<int>(ray.Pos[0]), static_cast<int>(ray.Pos[1]), static_cast<int>(ray.Pos[2])};
    ReadAimedBlock(ship, hit, aim.aimedBlock);
    SetCell(aim.aimCell, hit[0], hit[1], hit[2]);
    SetCell(aim.hitCell, hit[0], hit[1], hit[2]);
    bool fromEyeCell = static_cast<int>(pre[0]) == eyeCell[0] && static_cast<int>(pre[1]) == eyeCell[1] &&
                       static_cast<int>(pre[2]) == eyeCell[2];
    if (fromEyeCell) {
        aim.aimMarker.Component = kMarkerInside;
        SetCell(aim.placeCell, 0, 0, 0);
    } else {
        FindPlaceCell(ship, pre, ray.Pos, hit, aim);
    }
    return true;
}

// The preview and aim-invalid bits from the other flags.
void FinishFlags(Aim& aim, int state) {
    uint16_t word = static_cast<uint16_t>(aim.aimFlags[0] | (aim.aimFlags[1] << 8));
    bool suppress = (word & 0x03c0) != 0 || state == 0 || GameOptions.showReticle == 0;
    aim.aimFlags[0] = static_cast<uint8_t>(suppress ? aim.aimFlags[0] | PreviewSuppressedBit
                                                    : aim.aimFlags[0] & ~PreviewSuppressedBit);
    bool valid = state != 0 && (word & 0x0040) == 0 && (word & 0x0200) == 0;
    aim.aimFlags[1] = static_cast<uint8_t>(valid ? aim.aimFlags[1] & ~AimInvalidBit : aim.aimFlags[1] | AimInvalidBit);
}

}  // namespace

int UpdateAim(Player& player, const Player& snapshot, const Ship& ship) {
    Aim aim;
    CopyAimFields(player, aim);
    if ((aim.aimFlags[1] & PreviewSuppressedBit) || ship.Root == nullptr) {
        player.aimFlags[0] |= PreviewSuppressedBit;
        return 0;
    }
    int state = aim.aimFlags[0] & AimStateMask;
    if (state >= 4) return 0;
    if (state == 1 || state == 2) {
        const float* eye = snapshot.shipPos;
        const float view[3] = {-snapshot.cosPitch * snapshot.sinYaw, snapshot.sinPitch,
                               -snapshot.cosPitch * snapshot.cosYaw};
        const int eyeCell[3] = {static_cast<int>(eye[0]), static_cast<int>(eye[1]), static_cast<int>(eye[2])};
        aim.aimMarker.Component = kMarkerFace;
        bool stop = false;
        // A player far outside the ship's span has no eye cell to test.
        bool inBlock = eye[0] >= 0 && eye[1] >= 0 && eye[2] >= 0 &&
                       ValidCoordinate(eyeCell[0], eyeCell[1], eyeCell[2]) &&
                       BlockExists(ship, eyeCell[0], eyeCell[1], eyeCell[2]);
        bool done = inBlock && HitsInsideEyeCell(ship, eye, view, eyeCell, aim, stop);
        if (!done && !stop && !AimAlongView(ship, eye, view, eyeCell, aim)) {
            aim.aimMarker.Component = kMarkerNone;
            aim.aimFlags[1] = static_cast<uint8_t>((aim.aimFlags[1] & ~kHitSeenBit) | AimInvalidBit);
            aim.aimFlags[0] = static_cast<uint8_t>((aim.aimFlags[0] & ~AimStateMask) | 1 | PreviewSuppressedBit);
            CopyAimFields(aim, player);
            return 0;
        }
    }
    FinishFlags(aim, state);
    CopyAimFields(aim, player);
    return 1;
}
