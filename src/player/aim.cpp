#include "player/aim.h"

#include <cmath>

#include "defs/options.h"
#include "player/collision.h"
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
    bool tooClose = false;  // the framed cell would reach into the player's body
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

// The faces a ray step may cross, in the order they are tried: the axis and
// the marker's facing when the ray moved down or up that axis.
struct FaceCrossing {
    int axis;
    uint8_t facingDown, facingUp;
};
constexpr FaceCrossing kFaceOrder[3] = {{0, 4, 6}, {2, 1, 3}, {1, 2, 5}};

// Whether a block in the cell would reach into the player's body, the eye
// with the collision margin on every side: the player's own cell, or one
// whose face is nearer than the margin, where the view would cut into it.
bool ReachesIntoBody(const uint16_t cell[3], const float eye[3]) {
    for (int a = 0; a < 3; ++a) {
        const float low = static_cast<float>(cell[a]);
        const float gap = std::fmax(std::fmax(low - eye[a], eye[a] - (low + 1.0f)), 0.0f);
        if (gap >= BodyMargin) return false;
    }
    return true;
}

// Frames the face the ray came through from the cell before it, so the
// marker lies on the near face from outside whatever the aimed block's
// shape, and never inside the block's own voxels. Of the faces the last
// step crossed, one whose cell before it is free is taken first. That cell
// is the place cell when a block may go there: it is free and the block
// would not reach into the player's body.
void FrameFace(const Ship& ship, const float pre[3], const float pos[3], const int hit[3], const float eye[3],
               Aim& aim) {
    const int preCell[3] = {static_cast<int>(pre[0]), static_cast<int>(pre[1]), static_cast<int>(pre[2])};
    const FaceCrossing* chosen = nullptr;
    bool free = false;
    for (const FaceCrossing& face : kFaceOrder) {
        if (pre[face.axis] == pos[face.axis]) continue;
        int cell[3] = {hit[0], hit[1], hit[2]};
        cell[face.axis] = preCell[face.axis];
        free = CellFree(ship, cell[0], cell[1], cell[2]);
        if (chosen == nullptr || free) chosen = &face;
        if (free) break;
    }
    if (chosen == nullptr) {
        aim.aimMarker.Component = kMarkerInside;
        SetCell(aim.placeCell, 0, 0, 0);
        return;
    }
    SetCell(aim.aimCell, hit[0], hit[1], hit[2]);
    aim.aimCell[chosen->axis] = static_cast<uint16_t>(preCell[chosen->axis]);
    aim.aimMarker.Component = kMarkerFace;
    SetBlockFacing(aim.aimMarker, pre[chosen->axis] > pos[chosen->axis] ? chosen->facingDown : chosen->facingUp);
    aim.tooClose = ReachesIntoBody(aim.aimCell, eye);
    if (free && !aim.tooClose) {
        for (int a = 0; a < 3; ++a) aim.placeCell[a] = aim.aimCell[a];
    } else {
        SetCell(aim.placeCell, 0, 0, 0);
    }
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
bool AimAlongView(const Ship& ship, const float eye[3], const float view[3], Aim& aim) {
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
    FrameFace(ship, pre, ray.Pos, hit, eye, aim);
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
        if (!done && !stop && !AimAlongView(ship, eye, view, aim)) {
            aim.aimMarker.Component = kMarkerNone;
            aim.aimFlags[1] = static_cast<uint8_t>((aim.aimFlags[1] & ~kHitSeenBit) | AimInvalidBit);
            aim.aimFlags[0] = static_cast<uint8_t>((aim.aimFlags[0] & ~AimStateMask) | 1 | PreviewSuppressedBit);
            CopyAimFields(aim, player);
            return 0;
        }
    }
    FinishFlags(aim, state);
    // The inside marker sits in a block's own cell, where its voxels would
    // fight with the block's: it is not drawn. Nor is a frame where nothing
    // can go for the player's body: no frame means too close to place.
    if (aim.aimMarker.Component == kMarkerInside || aim.tooClose) aim.aimFlags[0] |= PreviewSuppressedBit;
    CopyAimFields(aim, player);
    return 1;
}
