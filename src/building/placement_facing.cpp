// The facing rules: the aimed face, the eye, and the neighbours.
#include <cstdlib>

#include "building/placement_rules.h"

int PlaceAimedFace(Ship& ship, Block g, Cell target, Cell aimed) {
    if (target.y < aimed.y) {
        SetBlockFacing(g, FacingMinusY);
    } else if (target.y > aimed.y) {
        SetBlockFacing(g, FacingPlusY);
    } else if (target.x < aimed.x) {
        SetBlockFacing(g, FacingMinusX);
    } else if (target.x > aimed.x) {
        SetBlockFacing(g, FacingPlusX);
    } else if (target.z < aimed.z) {
        SetBlockFacing(g, FacingMinusZ);
    } else if (target.z > aimed.z) {
        SetBlockFacing(g, FacingPlusZ);
    }
    return PlaceAt(ship, g, target);
}

int FaceCamera(Ship& ship, Block g, Cell target, const int eye[3]) {
    const int dx = std::abs(eye[0] - target.x);
    const int dy = std::abs(eye[1] - target.y);
    const int dz = std::abs(eye[2] - target.z);
    int axis;
    if (dx > dy) {
        axis = dx > dz ? 0 : 2;
    } else {
        axis = dy < dz ? 2 : 1;
    }
    const int t[3] = {target.x, target.y, target.z};
    // Facing when the eye is on the + side and on the - side of each axis.
    constexpr uint8_t kEyeAbove[3] = {FacingMinusX, FacingMinusY, FacingPlusZ};
    constexpr uint8_t kEyeBelow[3] = {FacingPlusX, FacingPlusY, FacingMinusZ};
    if (eye[axis] > t[axis]) SetBlockFacing(g, kEyeAbove[axis]);
    if (eye[axis] < t[axis]) SetBlockFacing(g, kEyeBelow[axis]);
    return PlaceAt(ship, g, target);
}

namespace {

// The candidate facing that an occupied neighbour of another component
// suggests, from the eye's offset to the target.
uint8_t CandidateFacing(int direction, const int eye[3], Cell target) {
    const int ox = eye[0] - target.x;
    const int oy = eye[1] - target.y;
    const int oz = eye[2] - target.z;
    switch (direction) {
        case 0: return oy < oz ? (oy < 0 ? FacingMinusX : FacingMinusZ) : FacingMinusY;
        case 1:
            if (oy < oz) return oy < 0 ? FacingPlusY : FacingMinusZ;
            return oz < 0 ? FacingPlusZ : FacingMinusY;
        case 2:
        case 3:
            if (oz < ox) return oz < 0 ? FacingMinusY : FacingMinusX;
            return ox < 0 ? FacingPlusY : FacingMinusZ;
        case 4: return oy >= ox ? (ox < 0 ? FacingPlusY : FacingMinusY) : FacingMinusX;
        default:
            if (oy < ox) return oy < 0 ? FacingPlusY : FacingMinusX;
            return ox < 0 ? FacingPlusX : FacingMinusY;
    }
}

}  // namespace

int AlignToNeighbours(Ship& ship, Block g, Cell target, Cell aimed, const int eye[3]) {
    bool found = false;
    uint8_t candidate = 0;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        Block neighbour;
        if (!ReadBlock(ship, Neighbour(target, direction), neighbour)) continue;
        if (neighbour.Component == g.Component) {
            SetBlockFacing(g, BlockFacing(neighbour));
            return PlaceAt(ship, g, target);
        }
        found = true;
        candidate = CandidateFacing(direction, eye, target);
    }
    if (!found) return PlaceAimedFace(ship, g, target, aimed);
    SetBlockFacing(g, candidate);
    return PlaceAt(ship, g, target);
}
