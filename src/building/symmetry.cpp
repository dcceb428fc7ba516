#include "building/symmetry.h"

#include <unordered_map>

#include "building/placement.h"
#include "defs/component.h"
#include "world/block_access.h"
#include "world/orientation.h"

MirrorPlanes Symmetry{};
std::mutex ToolLock;

namespace {

// Facing codes after a flip of one axis: +x 6 <-> -x 4, +y 5 <-> -y 2,
// +z 3 <-> -z 1.
uint8_t FlipFacing(uint8_t facing, int flipMask) {
    static constexpr uint8_t kFlip[3][7] = {{0, 1, 2, 3, 6, 5, 4}, {0, 1, 5, 3, 4, 2, 6}, {0, 3, 2, 1, 4, 5, 6}};
    for (int axis = 0; axis < 3; ++axis)
        if (flipMask & (1 << axis)) facing = kFlip[axis][facing];
    return facing;
}

bool SameVoxel(const ModelVoxel& a, const ModelVoxel& b) {
    return a.opacity == b.opacity && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Where a sub-voxel of the changed block came from in the original block:
// source[i] = flip[i] ? 15 - p[axis[i]] : p[axis[i]].
struct SubVoxelMap {
    int axis[3];
    bool flip[3];
};

SubVoxelMap MapOf(int change) {
    if (change == kQuarterTurnY) return SubVoxelMap{{2, 1, 0}, {false, false, true}};
    return SubVoxelMap{{0, 1, 2}, {(change & 1) != 0, (change & 2) != 0, (change & 4) != 0}};
}

// How many sub-voxels of the turned model agree with the changed original.
int Agreement(const ModelVoxel* model, const Orientation& turned, const Orientation& original, const SubVoxelMap& map) {
    int agree = 0;
    int p[3];
    for (p[2] = 0; p[2] < 16; ++p[2])
        for (p[1] = 0; p[1] < 16; ++p[1])
            for (p[0] = 0; p[0] < 16; ++p[0]) {
                int q[3];
                for (int i = 0; i < 3; ++i) q[i] = map.flip[i] ? 15 - p[map.axis[i]] : p[map.axis[i]];
                const int a = turned.Base + turned.StepX * p[0] + turned.StepY * p[1] + turned.StepZ * p[2];
                const int b = original.Base + original.StepX * q[0] + original.StepY * q[1] + original.StepZ * q[2];
                if (SameVoxel(model[a], model[b])) ++agree;
            }
    return agree;
}

// The facing a change gives the direction a block faces.
uint8_t ChangedFacing(uint8_t facing, int change) {
    static constexpr uint8_t kTurnY[7] = {0, 6, 2, 4, 1, 5, 3};  // +x -> +z -> -x -> -z -> +x
    return change == kQuarterTurnY ? kTurnY[facing] : FlipFacing(facing, change);
}

// Best turn for one case; the changed facing with the same rotation is
// tried first, so it wins every tie.
uint8_t BestTurn(uint16_t component, int change, uint8_t facing, uint8_t rotation) {
    const ModelVoxel* model = ComponentRow(component).model.get();
    Orientation original;
    const uint8_t first = ChangedFacing(facing, change);
    if (model == nullptr || !GetOrientation(facing, rotation, original)) return first << 2 | rotation;
    const SubVoxelMap map = MapOf(change);
    int bestCode = first << 2 | rotation, best = -1;
    auto consider = [&](int f, int r) {
        Orientation turned;
        if (!GetOrientation(f, r, turned)) return;
        const int agree = Agreement(model, turned, original, map);
        if (agree > best) best = agree, bestCode = f << 2 | r;
    };
    consider(first, rotation);
    for (int f = 1; f <= 6; ++f)
        for (int r = 0; r < 4; ++r)
            if (best < 4096) consider(f, r);
    return static_cast<uint8_t>(bestCode);
}

int MirrorCoordinate(int value, int through, int extent) { return 2 * through - value - (extent - 1); }

}  // namespace

void ToggleMirrorPlane(int axis, const uint16_t aimed[3]) {
    std::lock_guard<std::mutex> hold(ToolLock);
    if (Symmetry.on[axis]) {
        Symmetry.on[axis] = false;
        return;
    }
    Symmetry.on[axis] = true;
    Symmetry.through[axis] = aimed[axis];
}

void ClearMirrorPlanes() {
    std::lock_guard<std::mutex> hold(ToolLock);
    Symmetry = MirrorPlanes{};
}

MirrorPlanes MirrorPlanesNow() {
    std::lock_guard<std::mutex> hold(ToolLock);
    return Symmetry;
}

void SetMirrorPlanes(const MirrorPlanes& planes) {
    std::lock_guard<std::mutex> hold(ToolLock);
    Symmetry = planes;
}

void ReorientBlock(uint16_t component, int change, uint8_t& facing, uint8_t& rotation) {
    if (facing == 0 || facing > 6 || change == 0) return;
    // Main thread only; each case costs up to 24 model comparisons, once.
    static std::unordered_map<uint32_t, uint8_t> known;
    const uint32_t key = static_cast<uint32_t>(component) << 9 | change << 5 | facing << 2 | rotation;
    auto it = known.find(key);
    if (it == known.end()) it = known.emplace(key, BestTurn(component, change, facing, rotation)).first;
    facing = it->second >> 2;
    rotation = it->second & 3;
}

int MirrorImages(const MirrorPlanes& planes, Cell cell, const int extent[3], Cell out[8], int masks[8]) {
    int count = 0;
    for (int mask = 0; mask < 8; ++mask) {
        if ((mask & 1 && !planes.on[0]) || (mask & 2 && !planes.on[1]) || (mask & 4 && !planes.on[2])) continue;
        Cell image = cell;
        if (mask & 1) image.x = MirrorCoordinate(cell.x, planes.through[0], extent[0]);
        if (mask & 2) image.y = MirrorCoordinate(cell.y, planes.through[1], extent[1]);
        if (mask & 4) image.z = MirrorCoordinate(cell.z, planes.through[2], extent[2]);
        bool seen = false;
        for (int i = 0; i < count; ++i) seen |= out[i].x == image.x && out[i].y == image.y && out[i].z == image.z;
        if (seen) continue;
        out[count] = image;
        masks[count++] = mask;
    }
    return count;
}

int PlaceMirrored(Ship& ship, const Block& templ, Cell target, Cell aimed, const float eye[3]) {
    const MirrorPlanes planes = MirrorPlanesNow();
    int extent[3];
    PlacementExtent(templ.Component, extent);
    Cell images[8];
    int masks[8];
    const int count = MirrorImages(planes, target, extent, images, masks);
    int placedTarget = 0;
    for (int i = 0; i < count; ++i) {
        Block mirrored = templ;
        uint8_t facing = BlockFacing(templ), rotation = BlockRotation(templ);
        ReorientBlock(templ.Component, masks[i], facing, rotation);
        SetBlockFacing(mirrored, facing);
        SetBlockRotation(mirrored, rotation);
        Cell a = aimed;
        float e[3] = {eye[0], eye[1], eye[2]};
        int* ac[3] = {&a.x, &a.y, &a.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (!(masks[i] & (1 << axis))) continue;
            *ac[axis] = MirrorCoordinate(*ac[axis], planes.through[axis], 1);
            e[axis] = 2.0f * planes.through[axis] + 1.0f - eye[axis];
        }
        if (!ValidCoordinate(images[i].x, images[i].y, images[i].z) || !ValidCoordinate(a.x, a.y, a.z)) continue;
        const uint16_t aimedCell[3] = {static_cast<uint16_t>(a.x), static_cast<uint16_t>(a.y),
                                       static_cast<uint16_t>(a.z)};
        const int placed = DispatchPlacement(mirrored, images[i].x, images[i].y, images[i].z, ship, aimedCell, e);
        if (i == 0) placedTarget = placed;
    }
    return placedTarget;
}

bool RemoveMirrored(Ship& ship, Cell cell) {
    const int one[3] = {1, 1, 1};
    Cell images[8];
    int masks[8];
    const int count = MirrorImages(MirrorPlanesNow(), cell, one, images, masks);
    bool removed = false;
    for (int i = 0; i < count; ++i) {
        if (!ValidCoordinate(images[i].x, images[i].y, images[i].z)) continue;
        const bool gone = RemoveBlock(ship, images[i].x, images[i].y, images[i].z);
        if (i == 0) removed = gone;
    }
    return removed;
}
