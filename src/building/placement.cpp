#include "building/placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "audio/sound.h"
#include "building/placement_rules.h"
#include "defs/component.h"
#include "defs/material.h"
#include "world/block_access.h"

namespace {

enum class Shape {
    AsIs,
    AimedFace,
    Neighbours,
    Plating,
    Box112,
    Box121,
    Box222,
    Random3,
    Random4,
    Random5,
    Random12,
    Connected,
};

bool CodeIn(uint16_t code, std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) {
        if (c == code) return true;
    }
    return false;
}

Shape ShapeOf(uint16_t code) {
    if (code == 2) return Shape::AsIs;
    if (CodeIn(code, {20, 40, 310, 340})) return Shape::Connected;
    if (code == 30) return Shape::Box112;
    if (CodeIn(code, {120, 122, 124})) return Shape::Box121;
    if (code == 350) return Shape::Box222;
    if (CodeIn(code, {320, 370})) return Shape::Random3;
    if (code == 420) return Shape::Random4;
    if (code == 3520) return Shape::Random5;
    if (code == 200) return Shape::Random12;
    if (CodeIn(code, {70, 80, 83, 94, 240, 250, 270, 360, 362, 450, 550, 551, 600, 601})) return Shape::Neighbours;
    if (CodeIn(code, {251, 261, 510, 520, 530, 560, 570, 580, 610, 620, 630})) return Shape::Plating;
    return Shape::AimedFace;
}

// The eye counts in whole cells, cut toward zero, as a 16-bit value; a
// player far outside the ship is held at the 16-bit range rather than
// converted out of range.
int EyeCell(float coordinate) { return static_cast<int>(std::clamp(std::trunc(coordinate), -32768.0f, 32767.0f)); }

// Rules that only choose a facing: the explicit facing wins over them.
int PlaceFacingRule(Shape shape, Ship& ship, const Block& templ, const Block& g, Cell target, Cell aimed,
                    const int eye[3]) {
    if (BlockFacing(templ) != FacingAutomatic) return PlaceAt(ship, templ, target);
    const bool atAim = target.x == aimed.x && target.y == aimed.y && target.z == aimed.z;
    switch (shape) {
        case Shape::Plating: return ShapePlating(ship, g, target);
        case Shape::Neighbours:
            return atAim ? FaceCamera(ship, g, target, eye) : AlignToNeighbours(ship, g, target, aimed, eye);
        default: return atAim ? FaceCamera(ship, g, target, eye) : PlaceAimedFace(ship, g, target, aimed);
    }
}

}  // namespace

uint16_t ComponentCode(uint16_t row) { return ComponentRow(row).code; }

bool KeywordIs(uint16_t row, const char* keyword) { return std::strcmp(ComponentRow(row).keyword, keyword) == 0; }

uint16_t OffsetRow(uint16_t row, int k) {
    const int shifted = row + k;
    return shifted > 0 && shifted < ComponentEnd ? static_cast<uint16_t>(shifted) : row;
}

bool ReadBlock(const Ship& ship, Cell cell, Block& out) {
    out = Block{};
    return GetBlock(ship, cell.x, cell.y, cell.z, out) == LookupFound;
}

int PlaceAt(Ship& ship, const Block& block, Cell cell) { return PlaceBlock(ship, block, cell.x, cell.y, cell.z); }

int DispatchPlacement(const Block& templ, int x, int y, int z, Ship& ship, const uint16_t aimed[3],
                      const float eye[3]) {
    if (BlockExists(ship, x, y, z)) return 0;
    Block g = templ;
    if (BlockFacing(g) == FacingAutomatic) SetBlockFacing(g, FacingMinusZ);
    const Cell target{x, y, z};
    const Cell aim{aimed[0], aimed[1], aimed[2]};
    const int eyeCell[3] = {EyeCell(eye[0]), EyeCell(eye[1]), EyeCell(eye[2])};
    const uint16_t code = ComponentCode(templ.Component);
    const Shape shape = ShapeOf(code);
    switch (shape) {
        case Shape::AsIs: return PlaceAt(ship, g, target);
        case Shape::Connected: return PlaceConnected(ship, code, g, templ.Component, target, 0);
        case Shape::Box112: return PlaceBox(ship, g, target, 1, 1, 2);
        case Shape::Box121: return PlaceBox(ship, g, target, 1, 2, 1);
        case Shape::Box222: return PlaceBox(ship, g, target, 2, 2, 2);
        case Shape::Random3: return PlaceRandomVariant(ship, g, target, 3);
        case Shape::Random4: return PlaceRandomVariant(ship, g, target, 4);
        case Shape::Random5: return PlaceRandomVariant(ship, g, target, 5);
        case Shape::Random12: return PlaceRandomVariant(ship, g, target, 12);
        default: return PlaceFacingRule(shape, ship, templ, g, target, aim, eyeCell);
    }
}

void PlacementExtent(uint16_t component, int extent[3]) {
    extent[0] = extent[1] = extent[2] = 1;
    switch (ShapeOf(ComponentCode(component))) {
        case Shape::Box112: extent[2] = 2; break;
        case Shape::Box121: extent[1] = 2; break;
        case Shape::Box222: extent[0] = extent[1] = extent[2] = 2; break;
        default: break;
    }
}

// The sound group of a material's sound class, compared whole; false for a
// class that makes no sound.
static bool SoundGroupOf(uint16_t material, PlaceSoundGroup& group) {
    const char* soundClass = MaterialRow(material).soundClass;
    auto is = [soundClass](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (std::strcmp(soundClass, name) == 0) return true;
        }
        return false;
    };
    if (is({"soft", "organic"})) {
        group = PlaceSoundGroup::Soft;
    } else if (is({"medium", "plastic"})) {
        group = PlaceSoundGroup::Medium;
    } else if (is({"hard", "ceramic", "stone", "crystal"})) {
        group = PlaceSoundGroup::Hard;
    } else if (is({"metal", "magnetic", "tech"})) {
        group = PlaceSoundGroup::Metal;
    } else {
        return false;
    }
    return true;
}

int PlayPlaceSound(uint16_t material) {
    PlaceSoundGroup group;
    if (SoundGroupOf(material, group)) PlayPlacementSound(group);
    return 1;
}

int PlayRemoveSound(uint16_t material) {
    PlaceSoundGroup group;
    if (SoundGroupOf(material, group)) PlayPlacementSound(group, RemovePitch);
    return 1;
}
