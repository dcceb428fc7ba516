// Plating pieces take their shape from the plating around them: a flat
// piece between two neighbours, a corner piece between three, or the turn
// of a nearby edge piece.
#include <initializer_list>

#include "building/placement_rules.h"

namespace {

enum class Kind { None, Plating, Edge, Other };

struct AxisContact {
    bool present;  // a neighbour was found on this axis
    bool plus;     // on the + side
    Kind kind;
};

struct Shaped {
    int offset;
    uint8_t facing;
    uint8_t rotation;
    bool unchanged;  // G as it is, apart from the offset
};

Kind KindOf(uint16_t row) {
    if (KeywordIs(row, "plating")) return Kind::Plating;
    if (KeywordIs(row, "platingedg")) return Kind::Edge;
    if (KeywordIs(row, "platingcor")) return Kind::None;
    return Kind::Other;
}

AxisContact ReadAxis(const Ship& ship, Cell target, int axis) {
    Block neighbour;
    if (ReadBlock(ship, Neighbour(target, 2 * axis), neighbour)) return {true, true, KindOf(neighbour.Component)};
    if (ReadBlock(ship, Neighbour(target, 2 * axis + 1), neighbour)) {
        return {true, false, KindOf(neighbour.Component)};
    }
    return {false, false, Kind::None};
}

// Bit a of the answer is set when axis a belongs to the set.
int AxesOf(const AxisContact contacts[3], std::initializer_list<Kind> kinds) {
    int axes = 0;
    for (int axis = 0; axis < 3; ++axis) {
        for (Kind kind : kinds) {
            if (contacts[axis].present && contacts[axis].kind == kind) axes |= 1 << axis;
        }
    }
    return axes;
}

int CountAxes(int axes) { return (axes & 1) + ((axes >> 1) & 1) + ((axes >> 2) & 1); }

int ChooseAxes(const AxisContact contacts[3]) {
    const int flat = AxesOf(contacts, {Kind::Plating});
    if (CountAxes(flat) >= 2) return flat;
    const int solid = AxesOf(contacts, {Kind::Plating, Kind::Other});
    if (CountAxes(solid) >= 2) return solid;
    if (CountAxes(AxesOf(contacts, {Kind::Edge})) >= 2) return AxesOf(contacts, {Kind::Plating, Kind::Edge});
    return 0;
}

// Indexed by the first axis' side then the second's: ++, +-, -+, --.
constexpr Shaped kTwoAxes[3][4] = {
    // x, y
    {{0, 5, 0, false}, {0, 2, 0, false}, {0, 4, 1, false}, {0, 2, 2, false}},
    // x, z
    {{0, 3, 2, false}, {0, 0, 0, true}, {0, 3, 0, false}, {0, 1, 2, false}},
    // y, z
    {{0, 3, 3, false}, {0, 1, 1, false}, {0, 2, 1, false}, {0, 1, 3, false}},
};

Shaped TwoAxisShape(int axes, const AxisContact contacts[3]) {
    const int first = (axes & 1) ? 0 : 1;
    const int second = (axes & 4) ? 2 : 1;
    const int pair = first == 0 ? (second == 1 ? 0 : 1) : 2;
    const int sides = (contacts[first].plus ? 0 : 2) + (contacts[second].plus ? 0 : 1);
    return kTwoAxes[pair][sides];
}

Shaped ThreeAxisShape(const AxisContact contacts[3]) {
    const bool x = contacts[0].plus, y = contacts[1].plus, z = contacts[2].plus;
    if (y) {
        if (z) return x ? Shaped{1, 1, 1, false} : Shaped{1, 1, 2, false};
        return x ? Shaped{1, 2, 3, false} : Shaped{1, 2, 2, false};
    }
    if (!z) return x ? Shaped{1, 3, 1, false} : Shaped{1, 3, 0, false};
    return x ? Shaped{1, 0, 0, true} : Shaped{1, 6, 0, false};
}

// With no shaping neighbours, the first edge piece among the 26 cells
// around gives its turn; without one the piece gets a random look.
int FollowEdge(Ship& ship, Block g, Cell target) {
    for (int dx = 1; dx >= -1; --dx) {
        for (int dy = 1; dy >= -1; --dy) {
            for (int dz = 1; dz >= -1; --dz) {
                if (dx == 0 && dy == 0 && dz == 0) continue;
                Block near;
                if (!ReadBlock(ship, Cell{target.x + dx, target.y + dy, target.z + dz}, near)) continue;
                if (!KeywordIs(near.Component, "platingedg")) continue;
                SetBlockFacing(g, BlockFacing(near));
                SetBlockRotation(g, BlockRotation(near));
                return PlaceAt(ship, g, target);
            }
        }
    }
    return PlaceRandomVariant(ship, g, target, 8);
}

}  // namespace

int ShapePlating(Ship& ship, Block g, Cell target) {
    const AxisContact contacts[3] = {ReadAxis(ship, target, 0), ReadAxis(ship, target, 1), ReadAxis(ship, target, 2)};
    const int axes = ChooseAxes(contacts);
    const int count = CountAxes(axes);
    if (count < 2) return FollowEdge(ship, g, target);
    const Shaped shaped = count == 2 ? TwoAxisShape(axes, contacts) : ThreeAxisShape(contacts);
    g.Component = OffsetRow(g.Component, shaped.offset);
    if (!shaped.unchanged) {
        SetBlockFacing(g, shaped.facing);
        SetBlockRotation(g, shaped.rotation);
    }
    return PlaceAt(ship, g, target);
}
