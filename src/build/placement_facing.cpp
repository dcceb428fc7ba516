// The facing rules: the aimed face, the eye, and the neighbours.
#include <cstdlib>

#include "build/placement_rules.h"

int PlaceAimedFace(Ship& ship, Block g, Cell target, Cell aimed) {
    if (target.y < aimed.y) {
        SetBlockFacing(g, 2);
    } else if (target.y > aimed.y) {
        SetBlockFacing(g, 5);
    } else if (target.x < aimed.x) {
        SetBlockFacing(g, 4);
    } else if (target.x > aimed.x) {
        SetBlockFacing(g, 6);
    } else if (target.z < aimed.z) {
        SetBlockFacing(g, 1);
    } else if (target.z > aimed.z) {
        SetBlockFacing(g, 3);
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
    constexpr uint8_t kEyeAbove[3] = {4, 2, 3};
    constexpr uint8_t kEyeBelow[3] = {6, 5, 1};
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
        case 0: return oy < oz ? (oy < 0 ? 4 : 1) : 2;
        case 1:
            if (oy < oz) return oy < 0 ? 5 : 1;
            return oz < 0 ? 3 : 2;
        case 2:
        case 3:
            if (oz < ox) return oz < 0 ? 2 : 4;
            return ox < 0 ? 5 : 1;
        case 4: return oy >= ox ? (ox < 0 ? 5 : 2) : 4;
        default:
            if (oy < ox) return oy < 0 ? 5 : 4;
            return ox < 0 ? 6 : 2;
    }
}

}  // namespace

int AlignToNeighbours(Ship& ship, Block g, Cell target, Cell aimed, const int eye[3]) {
    bool found = false;
    uint8_t candidate = 0;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        Block neighbour;
        if (!ReadBlock(ship, Neighbour(target, direction), neighbour)) continue;
        // The first neighbour of the same component ends the scan and overrides any candidate
        // found before it.
        if (neighbour.Component == g.Component) {
            SetBlockFacing(g, BlockFacing(neighbour));
            return PlaceAt(ship, g, target);
        }
        found = true;
        // Later directions overwrite earlier ones, so with other components at +x and -z the
        // candidate for -z is used.
        candidate = CandidateFacing(direction, eye, target);
    }
    if (!found) return PlaceAimedFace(ship, g, target, aimed);
    SetBlockFacing(g, candidate);
    return PlaceAt(ship, g, target);
}
