// The shapes of every component model. Each builder fills a VoxelGrid in
// model coordinates; multi-block components are designed in world space and
// cut into their member blocks through the block orientation mapping, so the
// members join up exactly when the game places them.
#include <cmath>
#include <functional>
#include <string>

#include "voxel_grid.h"

namespace {

using Emit = void (*)(const std::string&, const VoxelGrid&);
using Shape = std::function<Rgba(int u, int v, int w)>;

// Asks the shape once for each voxel, so a shape must give its answer from (u, v, w) alone and
// return kEmpty where nothing stands. The finished grid keeps no link to the shape, which is why
// temporaries can be passed in.
VoxelGrid Make(const Shape& shape) {
    VoxelGrid grid;
    for (int w = 0; w < kModelSide; ++w)
        for (int v = 0; v < kModelSide; ++v)
            for (int u = 0; u < kModelSide; ++u) grid.at(u, v, w) = shape(u, v, w);
    return grid;
}

// Position of a voxel's middle measured from the middle of the block, from -7.5 to 7.5. No voxel
// lies at 0: the two central ones, 7 and 8, give -0.5 and 0.5, so round shapes come out symmetric
// and two voxels wide at their centre.
float Centre(int i) { return static_cast<float>(i) + 0.5f - 8.0f; }
float Len2(float a, float b) { return std::sqrt(a * a + b * b); }
float Len3(float a, float b, float c) { return std::sqrt(a * a + b * b + c * c); }
// Keeps a tone from leaving 1 to 255 when Grain adds its noise to a base near either end.
int Clamp(int value) { return value < 1 ? 1 : value > 255 ? 255 : value; }
// Material voxel with a little grain, so flat faces do not look printed.
Rgba Grain(int u, int v, int w, int base, int seed, int spread = 12) {
    // Noise lies in [0, 1), so the tone moves by at most half the spread either way: base 240 with
    // spread 8 stays within 236 to 244. The same voxel and seed give the same grain on each run.
    return Mat(Clamp(base + static_cast<int>((Noise(u, v, w, seed) - 0.5f) * spread)));
}

// Distance of a face voxel to its face's border, and which face it is on.
int EdgeDistance(int a, int b) {
    // The result runs from 0 on the border to 7 in the middle. For (2, 9) the distances are 2 and
    // 6, so it is 2.
    const int da = a < 15 - a ? a : 15 - a;
    const int db = b < 15 - b ? b : 15 - b;
    return da < db ? da : db;
}

// The two in-face coordinates of a shell voxel on its first face found.
bool FaceCoords(int u, int v, int w, int& a, int& b, int& depth) {
    // Depth is the distance to the nearest face, 0 on the surface. On a tie u wins over v and v
    // over w, so a voxel on a cube edge belongs to one face only. The other two distances are
    // never smaller than depth, so an edge voxel always has EdgeDistance 0, and patterns that
    // spare distance 0 leave the cube's edges whole.
    const int du = u < 15 - u ? u : 15 - u, dv = v < 15 - v ? v : 15 - v, dw = w < 15 - w ? w : 15 - w;
    if (du <= dv && du <= dw) {
        a = v;
        b = w;
        depth = du;
    } else if (dv <= dw) {
        a = u;
        b = w;
        depth = dv;
    } else {
        a = u;
        b = v;
        depth = dw;
    }
    return true;
}

// Block-local (x, y, z) of a block with facing f and rotation r shows model
// voxel (u, v, w); the same table the renderer uses.
void MapToModel(int f, int r, int x, int y, int z, int& u, int& v, int& w) {
    // Capital letters are the mirrored coordinates. The facing f must be 1 to 6 and the rotation r
    // 0 to 3, as both index the table unchecked. Each entry uses x, y and z once, so the 4096
    // block voxels map one to one onto model voxels.
    const int X = 15 - x, Y = 15 - y, Z = 15 - z;
    const int table[6][4][3] = {
        {{y, z, x}, {X, z, y}, {Y, z, X}, {x, z, Y}}, {{Z, y, x}, {x, y, z}, {z, y, X}, {X, y, Z}},
        {{y, Z, X}, {X, Z, Y}, {Y, Z, x}, {x, Z, y}}, {{y, x, Z}, {z, x, y}, {Y, x, z}, {Z, x, Y}},
        {{z, Y, x}, {X, Y, z}, {Z, Y, X}, {x, Y, Z}}, {{y, X, z}, {z, X, Y}, {Y, X, Z}, {Z, X, y}},
    };
    u = table[f - 1][r][0];
    v = table[f - 1][r][1];
    w = table[f - 1][r][2];
}

// Cuts one member block out of a world-space design: block (bx, by, bz) of
// the component, placed with facing f and rotation r.
VoxelGrid Member(const std::function<Rgba(int x, int y, int z)>& world, int bx, int by, int bz, int f = 3, int r = 0) {
    // Walks the block in its own coordinates and scatters the results through the mapping. As that
    // is one to one, no voxel of the grid is left unset. With the default f = 3 and r = 0 the
    // mapping is u = y, v = 15 - z, w = 15 - x, so the +z side of the design ends up at v = 0.
    VoxelGrid grid;
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int u, v, w;
                MapToModel(f, r, x, y, z, u, v, w);
                // The design is asked in component coordinates, so patterns, curves and grain run
                // on across the seam: y = 0 of the block with by = 1 is y = 16 of the design.
                grid.at(u, v, w) = world(x + 16 * bx, y + 16 * by, z + 16 * bz);
            }
    return grid;
}

// ---- Markers of the aim (drawn as a preview, never built) ----

void Markers(Emit emit) {
    emit("marker_none", Make([](int u, int v, int w) {
             // Two central coordinates out of three put a voxel on one of the axes. The sum below
             // then ends each arm: voxel 4 gives 3.5 + 0.5 + 0.5 = 4.5 and is kept, voxel 3 gives
             // 5.5 and is not.
             const bool axis = (u == 7 || u == 8) + (v == 7 || v == 8) + (w == 7 || w == 8) >= 2;
             return axis && std::abs(Centre(u)) + std::abs(Centre(v)) + std::abs(Centre(w)) < 5 ? Own(255, 255, 255)
                                                                                                : kEmpty;
         }));
    emit("marker_face", Make([](int u, int v, int w) {
             if (v != 0) return kEmpty;
             const int edge = EdgeDistance(u, w);
             // A one-voxel outline of the face, made two voxels thick near the four corners only.
             return edge == 0 || (edge == 1 && (u < 4 || u > 11) && (w < 4 || w > 11)) ? Own(120, 230, 255) : kEmpty;
         }));
    emit("marker_blocked", Make([](int u, int v, int w) {
             // Being outermost in two directions at once means lying on a cube edge, so this
             // leaves a wire frame. The corner voxels count 3, hence the test for at least 2.
             const int outer = (u == 0 || u == 15) + (v == 0 || v == 15) + (w == 0 || w == 15);
             return outer >= 2 ? Own(255, 60, 40) : kEmpty;
         }));
}

// ---- Full cubes: they cover all six faces, so neighbours behind them may be
// culled. Relief only as shallow pits that never go through. ----

// The default block: a raised panel on every face inside a one-voxel groove.
Rgba PlainBlock(int u, int v, int w) {
    int a, b, depth;
    FaceCoords(u, v, w, a, b, depth);
    // Only the surface layer is cut. Depth 1 below the groove falls through to the last line and
    // stays solid, which keeps the cube closed.
    if (depth == 0 && EdgeDistance(a, b) == 2) return kEmpty;
    if (depth == 0 && EdgeDistance(a, b) < 2) return Grain(u, v, w, 222, 1, 8);
    return Grain(u, v, w, 240, 1, 8);
}

Rgba Riveted(int u, int v, int w) {
    int a, b, depth;
    FaceCoords(u, v, w, a, b, depth);
    // Positions 2, 7 to 8 and 13 in both directions make a three by three pattern; the last term
    // drops the middle one, leaving eight rivets.
    const bool rivet = (a == 2 || a == 13 || a == 7 || a == 8) && (b == 2 || b == 13 || b == 7 || b == 8) &&
                       !((a == 7 || a == 8) && (b == 7 || b == 8));
    // Rivets are kept out of this branch, so their heads stay at surface height while the panel
    // round them is sunk by one voxel. The ring at distance 1 stays too, in a darker tone.
    if (depth == 0 && EdgeDistance(a, b) >= 1 && !rivet && EdgeDistance(a, b) <= 13) {
        return EdgeDistance(a, b) == 1 ? Grain(u, v, w, 200, 2) : kEmpty;
    }
    return rivet && depth == 0 ? Mat(255) : Grain(u, v, w, 215, 2);
}

Rgba GridBlock(int u, int v, int w) {
    int a, b, depth;
    FaceCoords(u, v, w, a, b, depth);
    // Multiples of 5 are 0, 5, 10 and 15. The rim test spares 0 and 15, so two grooves run each
    // way and part the face into nine fields four voxels wide.
    if (depth == 0 && (a % 5 == 0 || b % 5 == 0) && EdgeDistance(a, b) > 0) return kEmpty;
    return Grain(u, v, w, 230, 3);
}

// Bands of three along the diagonal: sums 0 to 2 are yellow, 3 to 5 dark. Since the sum uses all
// three coordinates, the stripes carry on round the cube's edges without FaceCoords.
Rgba HazardBlock(int u, int v, int w) { return ((u + v + w) / 3) % 2 == 0 ? Own(235, 190, 30) : Own(35, 35, 35); }

Rgba MachineBlock(int u, int v, int w) {
    int a, b, depth;
    FaceCoords(u, v, w, a, b, depth);
    if (depth == 0 && a >= 3 && a <= 12 && b >= 3 && b <= 5 && a % 2 == 0) return kEmpty;  // vent slots
    // Tested after the vents, which end at b = 5, so the two never meet. The lamps fill b 10 to
    // 11, green at a = 4 and red at a = 6.
    if (depth == 0 && b >= 10 && b <= 11 && (a == 4 || a == 6)) return a == 4 ? Own(60, 255, 90) : Own(255, 80, 40);
    if (depth == 0 && EdgeDistance(a, b) == 0) return Mat(200);
    return Grain(u, v, w, 225, 4);
}

Rgba Battery(int u, int v, int w) {
    int a, b, depth;
    FaceCoords(u, v, w, a, b, depth);
    // An 8 by 4 gauge. Only the corner with a 10 to 11 and b 8 to 9 stays dark, which makes it
    // look nearly full.
    if (depth == 0 && a >= 4 && a <= 11 && b >= 6 && b <= 9)
        return b <= 7 || a < 10 ? Own(70, 230, 90) : Own(25, 40, 25);
    if (depth == 0 && (a == 3 || a == 12) && b >= 5 && b <= 10) return Mat(150);
    return Grain(u, v, w, 205, 5);
}

Rgba Reinforced(int u, int v, int w) {
    int a, b, depth;
    FaceCoords(u, v, w, a, b, depth);
    const int edge = EdgeDistance(a, b);
    if (depth == 0 && edge >= 2) return kEmpty;                               // recessed centre, a raised rim
    // The voxels at depth 1 are the floor of the recess, so the cross shows as a lighter tone in
    // that floor, and the rest of the floor falls through to the plain grain.
    if (depth == 1 && edge >= 2 && (a == b || a == 15 - b)) return Mat(250);  // cross brace in the recess
    return Grain(u, v, w, 210, 6);
}

// Glowing panels: the light comes from the component row, the colour here.
Shape GlowBlock(Rgba glow) {
    // The colour is captured by value because the returned shape is called after this function has
    // ended. The other functions here that return a Shape rely on the same thing.
    return [glow](int u, int v, int w) {
        int a, b, depth;
        FaceCoords(u, v, w, a, b, depth);
        if (depth == 0 && EdgeDistance(a, b) >= 3) return glow;
        return Grain(u, v, w, 190, 7);
    };
}

// Asteroid core: rock with veins of glowing crystal.
Rgba CoreRock(int u, int v, int w) {
    // Two waves cancel along curved sheets through the whole volume, and the distance from zero
    // gives the vein's width: below 0.28 the bright middle, up to 0.45 a duller rim. No branch
    // returns kEmpty, so the cube stays full.
    const float vein = std::fabs(std::sin(0.9f * u + 0.5f * v) + std::cos(0.7f * w - 0.4f * u));
    if (vein < 0.28f) return Own(255, 196, 90);
    if (vein < 0.45f) return Own(230, 140, 60);
    return Grain(u, v, w, 170, 8, 60);
}

// Rough rock: grainy, with shallow pits; the seed gives each variant its look.
Shape Rock(int seed) {
    return [seed](int u, int v, int w) {
        // Dividing by 3 gives neighbouring voxels the same noise value, so pits open as patches
        // and not as single holes. About a third of the patches fall below 0.35.
        const float pit = Noise(u / 3, v / 3, w / 3, seed);
        int a, b, depth;
        FaceCoords(u, v, w, a, b, depth);
        // Pits stay off the block's edges, so no line through the block opens up.
        if (depth == 0 && pit < 0.35f && EdgeDistance(a, b) > 0) return kEmpty;
        // At depth 1 the edge distance is at least 1 already, so the limit goes up by one to keep
        // a standing rim in this layer as well. The lower threshold makes deep pits rarer.
        if (depth == 1 && pit < 0.12f && EdgeDistance(a, b) > 1) return kEmpty;
        // The offset of 40 takes this noise from another seed, so light and dark patches do not
        // follow the pits. The base runs from 150 to 229.
        const int base = 150 + static_cast<int>(Noise(u / 2, v / 2, w / 2, seed + 40) * 80);
        return Grain(u, v, w, base, seed, 40);
    };
}

// Panelled hull blocks: grooved rectangles and inset plates on each face.
Shape PanelBlock(int seed) {
    return [seed](int u, int v, int w) {
        int a, b, depth;
        FaceCoords(u, v, w, a, b, depth);
        // The seed is used as a coordinate here, so both cuts are fixed for a whole block and
        // differ between variants. They lie in 4 to 11, as the noise never reaches 1.
        const int cutA = 4 + static_cast<int>(Noise(seed, 1, 0, 9) * 8);
        const int cutB = 4 + static_cast<int>(Noise(seed, 2, 0, 9) * 8);
        // With seeds 0 to 11 each of the four styles comes up three times, told apart by its cuts
        // and tones.
        const int style = seed % 4;
        if (depth == 0) {
            if (style == 0 && (a == cutA || b == cutB) && EdgeDistance(a, b) > 0) return kEmpty;
            if (style == 1 && a > 2 && a < cutA && b > 2 && b < 13) return kEmpty;
            if (style == 2 && (a + b) % 6 == 0 && EdgeDistance(a, b) > 1) return kEmpty;
            // A five by five pit round the cut point. With cuts of 4 to 11 it spans 2 to 13 at the
            // widest, so it cannot reach the rim and needs no edge test.
            if (style == 3 && a > cutA - 3 && a < cutA + 3 && b > cutB - 3 && b < cutB + 3) return kEmpty;
        }
        const int tone = 200 + static_cast<int>(Noise(a / 4, b / 4, seed, 10) * 45);
        return Grain(u, v, w, tone, seed, 10);
    };
}

Shape Crate(int style) {
    return [style](int u, int v, int w) {
        int a, b, depth;
        FaceCoords(u, v, w, a, b, depth);
        const int edge = EdgeDistance(a, b);
        // Patterns start two voxels in, so each style keeps a solid frame and the cube's edges
        // stay closed.
        if (depth == 0 && edge >= 2) {
            if (style == 0 && b % 4 == 3) return kEmpty;                             // plank gaps
            if (style == 1 && a != b && a != 15 - b && (a % 4 == 3)) return kEmpty;  // X brace left standing
            if (style == 2 && a % 3 == 0) return kEmpty;                             // ribs
        }
        // Dividing b by 4 gives the voxels across one plank the same tone, which then changes
        // along its length. The ribbed style has no planks and takes a flat 215.
        const int tone = style == 2 ? 215 : 180 + static_cast<int>(Noise(a, b / 4, depth, 11 + style) * 50);
        return Grain(u, v, w, edge < 2 ? tone + 20 : tone, 11 + style, 16);
    };
}

Shape StoneBrick(int style) {
    return [style](int u, int v, int w) {
        int a, b, depth;
        FaceCoords(u, v, w, a, b, depth);
        const int course = style == 3 ? 8 : 4;
        const int row = b / course;
        const int length = style == 1 ? 5 : 8;
        // Odd rows move by half a brick so that joints do not line up. For style 0 the joints of
        // row 0 fall at a = 0 and 8, those of row 1 at a = 4 and 12.
        const int shift = (row % 2) * (length / 2) + style;
        const bool mortar = b % course == 0 || (a + shift) % length == 0;
        // Mortar on the outermost ring stays filled, so the joints never notch the cube's edges.
        if (depth == 0 && mortar && EdgeDistance(a, b) > 0) return kEmpty;
        return Grain(u, v, w, 175 + static_cast<int>(Noise(a / length, row, style, 12) * 60), 12 + style, 24);
    };
}

Rgba Solidified(int u, int v, int w) {
    int a, b, depth;
    FaceCoords(u, v, w, a, b, depth);
    // The crack follows a sine wave between b = 4.5 and 10.5. A half width of 0.6 lets one or two
    // voxels through in each column, so the line has no gaps of its own, and it is cut one voxel
    // deep.
    const bool crack = std::fabs(std::sin(0.8f * a) * 3.0f + 7.5f - b) < 0.6f;
    if (depth == 0 && crack) return kEmpty;
    return Grain(u, v, w, 150, 13, 50);
}

void FullCubes(Emit emit) {
    emit("block", Make(PlainBlock));
    emit("riveted_block", Make(Riveted));
    emit("grid_block", Make(GridBlock));
    emit("hazard_block", Make(HazardBlock));
    emit("machine_block", Make(MachineBlock));
    emit("battery", Make(Battery));
    emit("reinforced_block", Make(Reinforced));
    emit("asteroid_core", Make(CoreRock));
    emit("glow_white", Make(GlowBlock(Own(255, 250, 235))));
    emit("glow_amber", Make(GlowBlock(Own(255, 180, 70))));
    emit("glow_blue", Make(GlowBlock(Own(110, 170, 255))));
    emit("glow_green", Make(GlowBlock(Own(120, 255, 150))));
    // The number in a name is the loop index, and the seed follows from it. Variants added at the
    // end leave the earlier models as they are, while a shifted seed redraws them.
    for (int i = 0; i < 5; ++i) emit("rock_" + std::to_string(i), Make(Rock(20 + i)));
    for (int i = 0; i < 12; ++i) emit("panel_block_" + std::to_string(i), Make(PanelBlock(i)));
    for (int i = 0; i < 3; ++i) emit("crate_" + std::to_string(i), Make(Crate(i)));
    for (int i = 0; i < 4; ++i) emit("stone_brick_" + std::to_string(i), Make(StoneBrick(i)));
    emit("solidified", Make(Solidified));
}

// ---- Simple shapes on the aimed face ----

void SimpleShapes(Emit emit) {
    emit("slab", Make([](int u, int v, int w) {
             if (v < 8) return kEmpty;
             return v == 8 && EdgeDistance(u, w) == 0 ? Mat(215) : Grain(u, v, w, 235, 14, 8);
         }));
    emit("pillar", Make([](int u, int v, int w) {
             const bool cap = v <= 1 || v >= 14;
             // Caps are 14 by 14 and two voxels thick at both ends. The shaft's radius of 5.2
             // keeps it inside them.
             if (cap) return EdgeDistance(u, w) >= 1 ? Grain(u, v, w, 215, 15) : kEmpty;
             // The darker lines depend on u and w only, so they run the full length of the shaft
             // like flutes, and go on in a pillar placed end to end.
             return Len2(Centre(u), Centre(w)) < 5.2f ? Grain(u, v, w, (u + w) % 3 == 0 ? 215 : 240, 15) : kEmpty;
         }));
    emit("stairs", Make([](int u, int v, int w) {
             (void)u;
             // Two half blocks joined into an L: the half with v from 8 up, and the half with w
             // from 8 up. What stays empty is the quarter where both are below 8.
             const bool solid = v >= 8 || w >= 8;
             if (!solid) return kEmpty;
             // These are the two surfaces that look toward v = 0, the lower step and the upper
             // one, marked with the brightest tone.
             const bool tread = (v == 8 && w < 8) || (v == 0 && w >= 8);
             return tread ? Mat(255) : Grain(u, v, w, 220, 16);
         }));
    emit("glass_pane", Make([](int u, int v, int w) {
             if (v < 6 || v > 9) return kEmpty;
             if (EdgeDistance(u, w) == 0) return Mat(200);
             // The glass fills the middle two of the frame's four layers, so it sits one voxel
             // back on both sides.
             return v == 7 || v == 8 ? Own(170, 215, 240, 70) : kEmpty;
         }));
    emit("ladder", Make([](int u, int v, int w) {
             if (v < 11 || v > 13) return kEmpty;
             const bool rail = w == 2 || w == 3 || w == 12 || w == 13;
             // Rungs lie at u = 1, 5, 9 and 13. The next block's first rung is at 16 + 1 = 17,
             // again 4 further on, so the spacing holds along a run of ladders.
             const bool rung = u % 4 == 1 && w > 3 && w < 12 && v == 12;
             const bool foot = v == 13 && rail && (u == 0 || u == 15);
             return rail || rung || foot ? Grain(u, v, w, rung ? 250 : 210, 17) : kEmpty;
         }));
    emit("grating", Make([](int u, int v, int w) {
             if (v < 13) return kEmpty;
             // The bars of the two directions lie in different layers, 14 and 13, and so cross
             // over each other. The border fills layers 13 to 15 and holds both.
             const bool bar =
                 (u % 3 == 0 && v == 14) || (w % 3 == 0 && v == 13) || (EdgeDistance(u, w) == 0 && v >= 13);
             return bar ? Grain(u, v, w, 210, 18) : kEmpty;
         }));
}

// ---- Connected pieces. Straight pieces run along v; end pieces reach from
// their centre to the face that the rules turn toward the neighbour; the
// junctions reach all six faces, so any set of neighbours lines up. ----

// Distance of a voxel to the centre line of a given axis (0 u, 1 v, 2 w).
float AxisDistance(int u, int v, int w, int axis) {
    // Leaves out the coordinate along the axis. The four voxels nearest the line are at 0.71, so a
    // smaller radius gives nothing at all; up to 1.58 a tube is 2 by 2.
    return axis == 0 ? Len2(Centre(v), Centre(w)) : axis == 1 ? Len2(Centre(u), Centre(w)) : Len2(Centre(u), Centre(v));
}
int AxisCoord(int u, int v, int w, int axis) { return axis == 0 ? u : axis == 1 ? v : w; }

// A tube along an axis, between two coordinates of it (inclusive).
bool Tube(int u, int v, int w, int axis, float radius, int from, int to) {
    // Both ends count, so 0 to 15 runs from face to face and meets the tube of the next block
    // without a gap.
    const int c = AxisCoord(u, v, w, axis);
    return c >= from && c <= to && AxisDistance(u, v, w, axis) < radius;
}

// A tube from the centre to every face.
bool Star(int u, int v, int w, float radius) {
    // The limits along the axes are left out because each arm runs through the whole block. A
    // junction therefore shows all six arms, whichever neighbours it has.
    return AxisDistance(u, v, w, 0) < radius || AxisDistance(u, v, w, 1) < radius || AxisDistance(u, v, w, 2) < radius;
}

void Conduits(Emit emit) {
    // Family 20: thin conduits; three straight looks, a junction, a walled-in block.
    emit("conduit_0", Make([](int u, int v, int w) {
             // One half is lighter than the other, as if lit from the side.
             return Tube(u, v, w, 1, 3.0f, 0, 15) ? Grain(u, v, w, u < 8 ? 235 : 205, 30) : kEmpty;
         }));
    emit("conduit_1", Make([](int u, int v, int w) {
             // Collars at v = 1, 5, 9 and 13, a spacing that carries on into the next block. The
             // larger radius takes in the voxels at distance 3.54, which 3.0 leaves out.
             const float r = v % 4 == 1 ? 3.6f : 3.0f;
             return Tube(u, v, w, 1, r, 0, 15) ? Grain(u, v, w, v % 4 == 1 ? 250 : 215, 31) : kEmpty;
         }));
    emit("conduit_2", Make([](int u, int v, int w) {
             if (!Tube(u, v, w, 1, 3.0f, 0, 15)) return kEmpty;
             return u == 8 && w >= 9 ? Own(240, 200, 40) : Grain(u, v, w, 220, 32);
         }));
    emit("conduit_hub", Make([](int u, int v, int w) {
             // The ball is tested first and so sets the tone in the middle. The arms use the
             // straight conduits' radius of 3.0, so their ends match.
             if (Len3(Centre(u), Centre(v), Centre(w)) < 4.6f) return Grain(u, v, w, 250, 33);
             return Star(u, v, w, 3.0f) ? Grain(u, v, w, 220, 33) : kEmpty;
         }));
    emit("conduit_wall", Make([](int u, int v, int w) {
             int a, b, depth;
             FaceCoords(u, v, w, a, b, depth);
             const float r = Len2(Centre(a), Centre(b));
             // Cuts the surface layer alone. Behind it the block is solid, so it closes the
             // opening while a conduit end seems to pass through on each face.
             if (depth == 0 && r >= 3.0f && r < 4.2f) return kEmpty;  // ring groove round the conduit end
             return r < 3.0f && depth == 0 ? Mat(250) : Grain(u, v, w, 200, 34);
         }));

    // Family 40: pipes with flanges.
    auto flange = [](int u, int v, int w) { return (v <= 1 || v >= 14) && AxisDistance(u, v, w, 1) < 5.6f; };
    emit("pipe_0", Make([flange](int u, int v, int w) {
             // The flange goes first because it overlaps the tube, and the first match sets the
             // tone. Two pipes end to end put two voxels each into a joint four thick.
             if (flange(u, v, w)) return Grain(u, v, w, 200, 40);
             return Tube(u, v, w, 1, 4.4f, 0, 15) ? Grain(u, v, w, u < 7 ? 240 : 215, 40) : kEmpty;
         }));
    emit("pipe_1", Make([flange](int u, int v, int w) {
             if (flange(u, v, w)) return Grain(u, v, w, 200, 41);
             if (!Tube(u, v, w, 1, 4.4f, 0, 15)) return kEmpty;
             // With a radius of 4.4 the tube reaches w = 11 and no further, so the mark is a patch
             // in its outermost layer on one side.
             return v >= 6 && v <= 9 && w >= 11 ? Own(230, 60, 40) : Grain(u, v, w, 225, 41);
         }));
    emit("pipe_end", Make([](int u, int v, int w) {
             if (v <= 1 && AxisDistance(u, v, w, 1) < 5.6f) return Grain(u, v, w, 200, 42);
             if (Tube(u, v, w, 1, 4.4f, 0, 7)) return Grain(u, v, w, 230, 42);
             // The tube above has already taken the half up to v = 7, so this ball adds only the
             // rounded end, from v = 8 to 11.
             return Len3(Centre(u), static_cast<float>(v) + 0.5f - 8.0f, Centre(w)) < 4.4f ? Mat(205) : kEmpty;
         }));
    emit("pipe_hub", Make([](int u, int v, int w) {
             if (Len3(Centre(u), Centre(v), Centre(w)) < 6.2f) return Grain(u, v, w, 240, 43);
             return Star(u, v, w, 4.4f) ? Grain(u, v, w, 220, 43) : kEmpty;
         }));
    emit("pipe_valve", Make([](int u, int v, int w) {
             if (Tube(u, v, w, 1, 4.4f, 0, 15)) return Grain(u, v, w, 225, 44);
             // The stem starts inside the pipe, which has been drawn by then, so it shows only
             // from w = 12 on and cannot leave a gap at the pipe's surface.
             if (Tube(u, v, w, 2, 1.2f, 8, 13)) return Mat(170);
             const float ring = Len2(Centre(u), Centre(v));
             // A flat wheel in one layer: a rim at radius 4.5, give or take 0.8, and inside it a
             // cross of spokes two voxels wide.
             if (w == 13 && (std::fabs(ring - 4.5f) < 0.8f || (ring < 4.5f && (u == 7 || u == 8 || v == 7 || v == 8))))
                 return Own(205, 40, 30);
             return kEmpty;
         }));
    emit("pipe_wall", Make([flange](int u, int v, int w) {
             // The wall is tested before the pipe, so it fills the middle right across and the
             // pipe shows only on its two sides.
             if ((v == 7 || v == 8) && EdgeDistance(u, w) >= 1) return Grain(u, v, w, 190, 45);
             if (flange(u, v, w)) return Grain(u, v, w, 200, 45);
             return Tube(u, v, w, 1, 4.4f, 0, 15) ? Grain(u, v, w, 225, 45) : kEmpty;
         }));
    emit("pipe_corner", Make([](int u, int v, int w) {
             // Quarter torus from the v = 0 face to the w = 15 face.
             const float dv = static_cast<float>(v) + 0.5f, dw = 16.0f - (static_cast<float>(w) + 0.5f);
             // Distance from the block edge where v = 0 meets w = 16, less the bend's radius of 8.
             // It is zero on an arc that leaves both faces at their centre and at a right angle,
             // where the straight pipes arrive.
             const float ring = Len2(dv, dw) - 8.0f;
             if (Len2(Centre(u), ring) < 4.4f) return Grain(u, v, w, 230, 46);
             if ((v <= 1 && AxisDistance(u, v, w, 1) < 5.6f) || (w >= 14 && AxisDistance(u, v, w, 2) < 5.6f))
                 return Grain(u, v, w, 200, 46);
             return kEmpty;
         }));

    // Family 310: girders, a square truss with braces.
    auto truss = [](int u, int v, int w, int axis) {
        // Picks the two coordinates across the girder, so one rule serves all three directions.
        const int a = axis == 0 ? v : u, b = axis == 2 ? v : w;
        const int c = AxisCoord(u, v, w, axis);
        // Four bars, two by two voxels each, at the corners of the square.
        const bool rail = (a == 3 || a == 4 || a == 11 || a == 12) && (b == 3 || b == 4 || b == 11 || b == 12);
        const bool side = a == 3 || a == 12 || b == 3 || b == 12;
        // How far along its side a voxel lies: on the two sides where a is fixed that is b, on the
        // others a.
        const int along = a == 3 || a == 12 ? b : a;
        // Two diagonals cross in each stretch of 8: at c % 8 = 0 they stand at along 4 and 11, at
        // 3 and 4 they meet in the middle. A block holds two whole crosses, so the pattern goes on
        // into the next block.
        const bool brace = side && along > 3 && along < 12 && ((c % 8) == (along - 4) || (c % 8) == (11 - along));
        return rail || brace;
    };
    emit("girder_0",
         Make([truss](int u, int v, int w) { return truss(u, v, w, 1) ? Grain(u, v, w, 225, 50) : kEmpty; }));
    for (int k = 1; k <= 2; ++k) {
        emit("girder_end_" + std::to_string(k), Make([truss, k](int u, int v, int w) {
                 // The plate closing the truss. For k = 1 it stops two voxels short of the border,
                 // for k = 2 it covers the full face and has four bolts. Voxels of these layers
                 // outside the smaller plate end up empty, as the truss below stops at v = 8.
                 if (v >= 9 && v <= 10 && EdgeDistance(u, w) >= (k == 1 ? 2 : 0)) {
                     const bool bolt = k == 2 && (u == 1 || u == 14) && (w == 1 || w == 14);
                     return bolt ? Mat(255) : Grain(u, v, w, 200, 51);
                 }
                 return v < 9 && truss(u, v, w, 1) ? Grain(u, v, w, 225, 51) : kEmpty;
             }));
    }
    emit("girder_node", Make([truss](int u, int v, int w) {
             if (u >= 5 && u <= 10 && v >= 5 && v <= 10 && w >= 5 && w <= 10) return Grain(u, v, w, 245, 52);
             // Three trusses laid over one another, one per axis, so a girder from any side finds
             // matching rails.
             const bool rails = truss(u, v, w, 0) || truss(u, v, w, 1) || truss(u, v, w, 2);
             return rails && Len3(Centre(u), Centre(v), Centre(w)) > 1.0f ? Grain(u, v, w, 220, 52) : kEmpty;
         }));

    // Family 340: cables; the end pieces reach to the v = 15 face.
    emit("cable_0",
         Make([](int u, int v, int w) { return Tube(u, v, w, 1, 1.6f, 0, 15) ? Grain(u, v, w, 230, 60) : kEmpty; }));
    emit("cable_plug", Make([](int u, int v, int w) {
             // A radius of 1.6 just takes in the voxels at distance 1.58, giving a cross-section
             // of 12 voxels with its corners missing, so the cable looks round.
             if (Tube(u, v, w, 1, 1.6f, 8, 15)) return Grain(u, v, w, 230, 61);
             return u >= 5 && u <= 10 && w >= 5 && w <= 10 && v >= 4 && v <= 7 ? Own(60, 60, 66) : kEmpty;
         }));
    emit("cable_cap", Make([](int u, int v, int w) {
             if (Tube(u, v, w, 1, 1.6f, 8, 15)) return Grain(u, v, w, 230, 62);
             // The cable is drawn first and covers the ball's own middle from v = 8 up, so the
             // ball shows round the cable's end.
             return Len3(Centre(u), Centre(v), Centre(w)) < 2.8f ? Own(200, 50, 40) : kEmpty;
         }));
    emit("cable_clamp", Make([](int u, int v, int w) {
             // The cable starts at v = 2, right on top of the plate, which fills v 0 and 1.
             if (Tube(u, v, w, 1, 1.6f, 2, 15)) return Grain(u, v, w, 230, 63);
             return v <= 1 && u >= 4 && u <= 11 && w >= 4 && w <= 11 ? Mat(180) : kEmpty;
         }));
    emit("cable_box", Make([](int u, int v, int w) {
             if (u >= 5 && u <= 10 && v >= 5 && v <= 10 && w >= 5 && w <= 10) return Own(70, 72, 80);
             return Star(u, v, w, 1.6f) ? Grain(u, v, w, 230, 64) : kEmpty;
         }));
}

// ---- Plating: eight pieces per family. The slope fills w >= v, the corner
// v + w - u >= 15; the placement tables turn them so that they meet the
// plating around them. ----

using Style = std::function<Rgba(int u, int v, int w)>;

void PlatingFamily(Emit emit, const std::string& name, const Style& surface) {
    // The place in this array becomes the number in the model's name, so a change of order would
    // give each name another piece.
    const std::function<bool(int, int, int)> pieces[8] = {
        [](int u, int v, int w) {
            (void)u;
            return w >= v;
        },                                                    // slope
        [](int u, int v, int w) { return v + w - u >= 15; },  // outer corner
        [](int u, int v, int w) { return v + w - u >= 0; },   // inner corner
        [](int u, int v, int w) {
            (void)u;
            (void)w;
            return v >= 12;
        },  // flat panel
        [](int u, int v, int w) {
            (void)u;
            // Takes off just the strip where v exceeds w by more than 12: in each slice the six
            // voxels next to the edge at v = 15 and w = 0.
            return w - v >= -12;
        },  // bevelled block
        [](int u, int v, int w) {
            (void)u;
            // A quarter cylinder round the edge where v = 0 meets w = 16. It ends where the
            // straight slope does but bulges between: v = 8, w = 6 is inside here at distance
            // 12.7, though w >= v would leave it out.
            return Len2(v + 0.5f, 16.0f - (w + 0.5f)) <= 16.0f;
        },  // round slope
        [](int u, int v, int w) {
            (void)u;
            (void)w;
            return v >= 8;
        },                                                    // half block
        [](int u, int v, int w) { return v + w - u >= 22; },  // small corner
    };
    for (int k = 0; k < 8; ++k) {
        const auto& inside = pieces[k];
        // Capturing by reference works here because Make calls the shape at once and drops it
        // before the loop moves on.
        emit(name + "_" + std::to_string(k),
             Make([&inside, &surface](int u, int v, int w) { return inside(u, v, w) ? surface(u, v, w) : kEmpty; }));
    }
}

void Plating(Emit emit) {
    // The seams depend on u alone, at 0 and 8, so they line up between pieces of different shape
    // that share the same u.
    PlatingFamily(emit, "hull_plating",
                  [](int u, int v, int w) { return Grain(u, v, w, u % 8 == 0 ? 205 : 232, 70, 8); });
    PlatingFamily(emit, "armour_plating", [](int u, int v, int w) {
        // Along the slope's face v equals w, so the sum grows by 2 per row and the bolts come at v
        // = 1, 6 and 11, five rows apart as they are along u.
        const bool bolt = u % 5 == 2 && (v + w) % 5 == 2;
        return bolt ? Mat(255) : Grain(u, v, w, 195, 71, 14);
    });
    PlatingFamily(emit, "ribbed_plating",
                  [](int u, int v, int w) { return Grain(u, v, w, (u / 2) % 2 == 0 ? 240 : 190, 72, 8); });
    PlatingFamily(emit, "tile_plating", [](int u, int v, int w) {
        // On the slope's face the sum reaches a multiple of 8 every four rows, which matches the
        // joints at each fourth u and makes the tiles square there.
        return Grain(u, v, w, u % 4 == 0 || (v + w) % 8 == 0 ? 170 : 245, 73, 8);
    });
    emit("plating_edge", Make([](int u, int v, int w) {
             // The outer four layers of the slope piece, with the line on the slope itself the
             // lightest.
             return w >= v && w - v <= 3 ? Grain(u, v, w, w - v == 0 ? 250 : 215, 74) : kEmpty;
         }));
    emit("plating_corner_trim", Make([](int u, int v, int w) {
             // The same sum as the outer corner uses, cut off at 19, so only a skin of that corner
             // is left.
             const int s = v + w - u;
             return s >= 15 && s <= 19 ? Grain(u, v, w, s == 15 ? 250 : 215, 75) : kEmpty;
         }));
}

// ---- Lights: a base on the mounting side, a bright translucent core under a
// metal cage. ----

Shape Lamp(Rgba core) {
    return [core](int u, int v, int w) {
        // The base is decided before the globe, which is centred on the base's top at v = 13. The
        // half of the globe that would lie in the base is therefore never drawn.
        if (v >= 13) return EdgeDistance(u, w) >= 3 ? Grain(u, v, w, 190, 80) : kEmpty;
        const float r = Len3(Centre(u), static_cast<float>(v) + 0.5f - 13.0f, Centre(w));
        // The cage is the one-voxel shell outside the core, kept only on the two middle strips, so
        // two hoops cross at the top.
        const bool cage = (u == 7 || u == 8 || w == 7 || w == 8) && r >= 5.0f && r < 6.0f;
        if (cage) return Mat(150);
        return r < 5.0f ? core : kEmpty;
    };
}

Shape Beacon(bool lit) {
    return [lit](int u, int v, int w) {
        if (v >= 14) return EdgeDistance(u, w) >= 4 ? Grain(u, v, w, 180, 81) : kEmpty;
        if (v >= 8 && Tube(u, v, w, 1, 1.2f, 8, 13)) return Mat(160);
        // The ball spans v 2 to 7 and the stem begins at 8, so the two touch.
        const float r = Len3(Centre(u), static_cast<float>(v) + 0.5f - 5.0f, Centre(w));
        if (r < 3.5f) return lit ? Own(255, 70, 50, 230) : Own(90, 20, 20, 200);
        return kEmpty;
    };
}

// A lamp and its _off model differ in the core colour alone. The outline, cage and grain are the
// same voxel for voxel, so nothing but the light seems to change when one replaces the other.
void Lights(Emit emit) {
    emit("lamp_white", Make(Lamp(Own(255, 250, 230, 225))));
    emit("lamp_red", Make(Lamp(Own(255, 80, 70, 225))));
    emit("lamp_green", Make(Lamp(Own(110, 255, 120, 225))));
    emit("lamp_blue", Make(Lamp(Own(120, 170, 255, 225))));
    emit("lamp_amber", Make(Lamp(Own(255, 190, 80, 225))));
    // Switched off: the same lamps with a dark core.
    emit("lamp_white_off", Make(Lamp(Own(70, 68, 62, 225))));
    emit("lamp_red_off", Make(Lamp(Own(70, 26, 24, 225))));
    emit("lamp_green_off", Make(Lamp(Own(30, 70, 34, 225))));
    emit("lamp_blue_off", Make(Lamp(Own(34, 48, 74, 225))));
    emit("lamp_amber_off", Make(Lamp(Own(74, 54, 26, 225))));
    emit("beacon_on", Make(Beacon(true)));
    emit("beacon_off", Make(Beacon(false)));
}

// ---- Doors and airlocks: a frame round the opening and a leaf in the u-w
// plane; the stages of a ring open it and close it again. ----

bool DoorFrame(int u, int v, int w) { return v >= 4 && v <= 11 && EdgeDistance(u, w) <= 1; }

Shape SlidingDoor(int gap) {
    return [gap](int u, int v, int w) {
        if (DoorFrame(u, v, w)) return Grain(u, v, w, 185, 90);
        if (v < 6 || v > 9) return kEmpty;
        // The leaves fill w 2 to 13 when the gap is 0. A gap of 2 leaves 2 to 5 and 10 to 13, and
        // from 6 on both ranges are empty, so only the frame remains.
        const bool left = w >= 2 && w <= 7 - gap, right = w >= 8 + gap && w <= 13;
        if (!left && !right) return kEmpty;
        // The last voxel of each leaf, so the striped edge moves with the gap.
        const bool stripe = (left && w == 7 - gap) || (right && w == 8 + gap);
        if (stripe) return (u / 2) % 2 ? Own(235, 190, 30) : Own(30, 30, 30);
        return Grain(u, v, w, u == 5 || u == 10 ? 200 : 230, 90);
    };
}

Shape IrisHatch(float opening) {
    return [opening](int u, int v, int w) {
        const float r = Len2(Centre(u), Centre(w));
        // Outside radius 6.5 only a ring one voxel wide and the block's border are filled. The
        // corners between them stay open.
        if (v >= 4 && v <= 11 && r >= 6.5f)
            return EdgeDistance(u, w) == 0 || r < 7.5f ? Grain(u, v, w, 180, 91) : kEmpty;
        // The leaf is the ring between the opening and 6.5. At an opening of 0 it is closed, as
        // the innermost voxels lie at 0.71, and at 6.5 nothing is left.
        if (v < 7 || v > 8 || r >= 6.5f || r < opening) return kEmpty;
        // The turn that grows with the radius bends the borders between blades into spirals.
        const float angle = std::atan2(Centre(w), Centre(u)) + r * 0.25f;
        // Each sixth of a turn is one blade. Where atan2 jumps by a full turn the number jumps by
        // 6, an even count, so the light and dark blades still alternate there.
        const int blade = static_cast<int>(std::floor((angle + 3.1416f) / (6.2832f / 6.0f)));
        return Grain(u, v, w, blade % 2 ? 235 : 200, 91);
    };
}

void Doors(Emit emit) {
    // The even gaps open the door and the odd ones close it, ending at 1, next to the closed stage
    // 0. Gaps 6 and 7 both leave the opening free, so the door stays open for two stages.
    const int gaps[8] = {0, 2, 4, 6, 7, 5, 3, 1};
    for (int k = 0; k < 8; ++k) emit("door_" + std::to_string(k), Make(SlidingDoor(gaps[k])));
    // The same three steps up and down: stages 1 and 5 are alike, and so are 2 and 4.
    const float openings[6] = {0.0f, 2.0f, 4.5f, 6.5f, 4.5f, 2.0f};
    for (int k = 0; k < 6; ++k) emit("airlock_" + std::to_string(k), Make(IrisHatch(openings[k])));
}

// ---- Multi-block components, designed in world space. The boxes place
// their members with facing 3 (+z); member order as the placement writes
// them. ----

using World = std::function<Rgba(int x, int y, int z)>;

// Two blocks tall (y 0 to 31), member 0 on top.
void TallPair(Emit emit, const std::string& name, const World& world) {
    // The second offset is the height, so the top is cut from y 16 to 31. It goes out first
    // because it is member 0.
    emit(name + "_top", Member(world, 0, 1, 0));
    emit(name + "_bottom", Member(world, 0, 0, 0));
}

Rgba TallDoor(int x, int y, int z) {
    // The frame is tested on the full height of 32, so there is no bar at the seam between y = 15
    // and 16.
    const bool frame = (x <= 1 || x >= 14 || y <= 1 || y >= 30) && z >= 4 && z <= 11;
    if (frame) return Grain(x, y, z, 185, 100);
    if (z < 6 || z > 9) return kEmpty;
    if (y >= 20 && y <= 26 && x >= 5 && x <= 10) return Own(160, 205, 230, 90);  // window
    // It crosses the seam: y 13 to 15 belong to the bottom block, 16 and 17 to the top one.
    if (z == 9 && x == 11 && y >= 13 && y <= 17) return Own(40, 40, 40);         // handle
    return Grain(x, y, z, y % 10 == 5 ? 205 : 230, 100);
}

Rgba TallAirlock(int x, int y, int z) {
    const bool frame = (x <= 2 || x >= 13 || y <= 2 || y >= 29) && z >= 3 && z <= 12;
    // Stripes go only on the two outermost columns at either side; the rest of the frame keeps the
    // plain tone.
    if (frame) return ((x + y) / 3) % 2 && (x <= 1 || x >= 14) ? Own(235, 190, 30) : Grain(x, y, z, 175, 101);
    if (z < 6 || z > 9) return kEmpty;
    // Centred at y = 21, which puts the whole porthole in the top block.
    if (Len2(x + 0.5f - 8.0f, y + 0.5f - 21.0f) < 3.5f) return Own(150, 200, 230, 100);  // porthole
    if (z == 9 && (y == 10 || y == 11) && x >= 4 && x <= 11) return Own(220, 40, 30);    // release bar
    return Grain(x, y, z, 215, 101);
}

Rgba Locker(int x, int y, int z) {
    if (x < 1 || x > 14 || y > 30 || z < 3) return kEmpty;
    // Only the front layer is opened. The body behind it, from z = 3 to 14, stays closed.
    if (z == 15 && (x == 7 || x == 8)) return kEmpty;                                     // gap between the two doors
    if (z == 15 && (y % 3 == 0) && y > 22 && y < 29 && (x < 5 || x > 10)) return kEmpty;  // vents
    if (z == 15 && (x == 6 || x == 9) && y >= 14 && y <= 17) return Own(40, 40, 44);      // handles
    return Grain(x, y, z, z == 15 ? 225 : 200, 102);
}

// The thruster: member 0 at z 0-15 (the nozzle), member 1 behind it.
Rgba Thruster(int x, int y, int z) {
    const float r = Len2(x + 0.5f - 8.0f, y + 0.5f - 8.0f);
    // The solid body starts at z = 12, inside member 0, so the seam at z = 16 runs through a plain
    // cylinder.
    if (z >= 12) {
        if (r < 6.5f) return Grain(x, y, z, z % 5 == 0 ? 200 : 230, 103);
        if (z >= 28 && x >= 1 && x <= 14 && y >= 1 && y <= 14) return Grain(x, y, z, 190, 103);  // mount plate
        return kEmpty;
    }
    // The radius is 7.6 at z = 0 and 4.3 at z = 11, just narrower than the body it grows from.
    const float bell = 4.0f + (12.0f - z) * 0.3f;  // flares toward the open end at z = 0
    if (r < bell && r >= bell - 1.2f) return Own(70, 68, 72);
    if (r < bell - 1.2f && z >= 9) return Own(255, 150, 60, 170);  // glow in the throat
    return kEmpty;
}

// The reactor: a 2 x 2 x 2 vessel standing on y, windows on its sides.
Rgba Reactor(int x, int y, int z) {
    // The axis stands at x = z = 16, where four blocks meet, so each member holds a quarter of the
    // round. From here inward the radius alone picks the layer: fins, wall, then the two inner
    // tones.
    const float r = Len2(x + 0.5f - 16.0f, z + 0.5f - 16.0f);
    if (y <= 1 || y >= 30) return r < 15.0f ? Grain(x, y, z, 190, 104) : kEmpty;  // base and lid
    if (r >= 13.5f) {
        // The fins are a thin shell between 13.5 and 14, broken by a gap at each eighth y.
        if (r >= 14.0f || y % 8 == 0) return kEmpty;
        return Grain(x, y, z, 200, 104);  // cooling fins
    }
    if (r >= 11.5f) {
        const float angle = std::atan2(z + 0.5f - 16.0f, x + 0.5f - 16.0f);
        // A window begins at each quarter turn and is 0.45 radians wide, about 26 degrees. The
        // added full turn matters: fmod keeps the sign of its argument, so negative angles would
        // otherwise always pass the test.
        const bool window = y >= 6 && y <= 25 && std::fmod(angle + 6.2832f, 1.5708f) < 0.45f;
        return window ? Own(110, 200, 255, 120) : Grain(x, y, z, y % 6 == 0 ? 215 : 235, 104);
    }
    return r < 6.0f ? Own(200, 240, 255) : Own(90, 170, 255, 60);
}

void MultiBlock(Emit emit) {
    TallPair(emit, "tall_door", TallDoor);
    TallPair(emit, "tall_airlock", TallAirlock);
    TallPair(emit, "locker", Locker);
    emit("thruster_nozzle", Member(Thruster, 0, 0, 0));
    emit("thruster_body", Member(Thruster, 0, 0, 1));
    // Block offsets in x, y and z. Reactor_0 is cut from the upper block at x and z 0 to 15,
    // reactor_5 from {1, 1, 1}, so x, y and z all run from 16 to 31 there.
    const int order[8][3] = {{0, 1, 0}, {0, 1, 1}, {0, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 1}};
    for (int k = 0; k < 8; ++k) {
        emit("reactor_" + std::to_string(k), Member(Reactor, order[k][0], order[k][1], order[k][2]));
    }
}

// ---- Furniture and machines facing the viewer (the v = 15 side) ----

void Machines(Emit emit) {
    emit("console", Make([](int u, int v, int w) {
             if (v < 6 || EdgeDistance(u, w) < 1) return kEmpty;
             if (v == 15 && u >= 3 && u <= 12 && w >= 7 && w <= 13) {
                 // The noise depends on the row alone, so each even row is one unbroken line of
                 // text starting at u = 4, up to 8 voxels long; some may be empty.
                 const bool text = (w % 2 == 0) && u > 3 && u < 4 + static_cast<int>(Noise(w, 0, 0, 110) * 9);
                 return text ? Own(90, 255, 140) : Own(20, 35, 45);
             }
             if (v == 15 && w >= 2 && w <= 4 && u % 3 == 1)
                 return Own(static_cast<int>(Noise(u, 1, 0, 111) * 255), 200, 60);
             return Grain(u, v, w, v == 15 ? 190 : 220, 112);
         }));
    emit("wall_screen", Make([](int u, int v, int w) {
             if (v < 13) return kEmpty;
             if (v == 15 && EdgeDistance(u, w) >= 1) {
                 // Scaled to 0 to 1, which bounds the colours below: green, for example, stays
                 // between 90 and 180. The waves run diagonally over the screen.
                 const float glow = 0.5f + 0.5f * std::sin(u * 0.6f + w * 0.3f);
                 return Own(30 + static_cast<int>(glow * 40), 90 + static_cast<int>(glow * 90),
                            160 + static_cast<int>(glow * 80));
             }
             return Grain(u, v, w, 180, 113);
         }));
    emit("computer_core", Make([](int u, int v, int w) {
             if (v == 15 && EdgeDistance(u, w) >= 2) {
                 // Each voxel draws its own value, so about three in ten are lit, in the same
                 // places on each run.
                 const bool lit = Noise(u, w, 0, 114) < 0.3f;
                 return lit ? Own(80, 255, 160) : Own(15, 40, 30);
             }
             int a, b, depth;
             FaceCoords(u, v, w, a, b, depth);
             if (depth == 0 && v != 15 && a % 3 == 0 && EdgeDistance(a, b) > 2) return kEmpty;  // vents
             return Grain(u, v, w, 200, 115);
         }));
    emit("antenna", Make([](int u, int v, int w) {
             if (v <= 1) return EdgeDistance(u, w) >= 4 ? Grain(u, v, w, 190, 116) : kEmpty;
             // Tested before the mast, which also reaches v = 14, so the tip is red right through.
             if (v >= 14 && Len3(Centre(u), v - 14.0f, Centre(w)) < 1.8f) return Own(255, 50, 40);
             if (Tube(u, v, w, 1, 1.0f, 2, 14)) return Mat(220);
             const bool bar = (v == 6 || v == 10) && (u == 7 || u == 8) && w >= 3 && w <= 12;
             return bar ? Mat(200) : kEmpty;
         }));
}

// ---- Organic shapes, built from foliage and wood: round, so they look right
// whichever way the placement turns them. ----

Shape Leafy(int seed, bool flowers) {
    return [seed, flowers](int u, int v, int w) {
        const float r = Len3(Centre(u), Centre(v), Centre(w));
        // The limit varies between 6 and 8.5 in lumps of two voxels, which breaks up the ball's
        // outline.
        const float edge = 6.0f + Noise(u / 2, v / 2, w / 2, seed) * 2.5f;
        // The second test takes out about a fifth of the voxels inside the ball, so it looks like
        // leaves and not like a solid mass.
        if (r > edge || Noise(u, v, w, seed + 1) < 0.22f) return kEmpty;
        // Flowers grow only in the outer 1.5 voxels, as deeper ones would be hidden.
        if (flowers && r > edge - 1.5f && Noise(u / 2, v / 2, w / 2, seed + 2) < 0.12f)
            return Noise(u, v, 0, seed) < 0.5f ? Own(240, 120, 170) : Own(250, 225, 80);
        return Grain(u, v, w, 150 + static_cast<int>(Noise(u, v, w, seed + 3) * 100), seed, 20);
    };
}

Rgba Fern(int u, int v, int w) {
    // Fronds from the centre along the twelve edge directions of a cube.
    const float p[3] = {Centre(u), Centre(v), Centre(w)};
    // For each axis a, the fronds lie in the plane of the other two, and the four sign pairs give
    // its diagonals: three times four makes twelve.
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (int sb = -1; sb <= 1; sb += 2)
            for (int sc = -1; sc <= 1; sc += 2) {
                // How far out along this diagonal the voxel lies, counted per axis: with both
                // signs positive, b = 4 and c = 4 give t = 4.
                const float t = (p[b] * sb + p[c] * sc) / 2.0f;
                // Negative values belong to the frond on the opposite side, and those above 7.5
                // lie beyond the block.
                if (t < 0.0f || t > 7.5f) continue;
                // Distance from the diagonal. Halving the a part makes a frond twice as wide along
                // a as it is thick.
                const float off = Len3(p[a] * 0.5f, p[b] - sb * t, p[c] - sc * t);
                if (off < 1.2f + t * 0.12f) return Grain(u, v, w, 150 + static_cast<int>(t * 12), 120, 20);
            }
    }
    return Len3(p[0], p[1], p[2]) < 1.8f ? Mat(110) : kEmpty;
}

// ---- Loose shapes: crystals, rubble, molten matter ----

Shape Crystals(int seed, Rgba colour) {
    return [seed, colour](int u, int v, int w) {
        for (int k = 0; k < 4; ++k) {
            // These values depend only on the crystal's number and the seed, never on the voxel,
            // so each call agrees on where the four crystals stand.
            const float bu = 4.0f + Noise(k, 0, 0, seed) * 8.0f, bw = 4.0f + Noise(k, 1, 0, seed) * 8.0f;
            const float tu = (Noise(k, 2, 0, seed) - 0.5f) * 0.8f, tw = (Noise(k, 3, 0, seed) - 0.5f) * 0.8f;
            const float height = 7.0f + Noise(k, 4, 0, seed) * 8.0f;
            // Height above the floor at v = 15, where it is 0.
            const float along = 15.5f - (v + 0.5f);
            if (along > height) continue;
            // The axis shifts by up to 0.4 voxels per step of height, so the crystals lean.
            const float du = u + 0.5f - (bu + tu * along), dw = w + 0.5f - (bw + tw * along);
            // Narrows from 2.8 at the floor to a little over 0.6 at the tip, so a thin tip remains
            // instead of a broken one.
            const float radius = 2.2f * (1.0f - along / (height + 1.0f)) + 0.6f;
            // Adding the two distances gives a diamond cross-section with sharp edges, where a
            // circle would look like a rod.
            if (std::fabs(du) + std::fabs(dw) * 0.8f < radius) return colour;
        }
        return kEmpty;
    };
}

Shape Rubble(int seed) {
    return [seed](int u, int v, int w) {
        for (int k = 0; k < 5; ++k) {
            const float cu = 3.0f + Noise(k, 0, 1, seed) * 10.0f, cw = 3.0f + Noise(k, 1, 1, seed) * 10.0f;
            const float radius = 1.8f + Noise(k, 2, 1, seed) * 2.6f;
            // The centre rises with the radius, so large stones stand higher while small ones stay
            // near the floor.
            const float cv = 15.5f - radius;
            // Stretching the height by 1.3 flattens the stones, and noise on the limit roughens
            // their surface.
            if (Len3(u + 0.5f - cu, (v + 0.5f - cv) * 1.3f, w + 0.5f - cw) < radius + Noise(u, v, w, seed) * 0.8f)
                return Grain(u, v, w, 150 + static_cast<int>(Noise(k, 3, 1, seed) * 70), seed, 40);
        }
        return kEmpty;
    };
}

void Loose(Emit emit) {
    emit("shrub", Make(Leafy(130, false)));
    emit("flower_bush", Make(Leafy(131, true)));
    emit("fern", Make(Fern));
    const Rgba crystal[3] = {Own(140, 225, 255, 150), Own(190, 150, 255, 150), Own(150, 255, 200, 150)};
    for (int k = 0; k < 3; ++k) emit("crystal_" + std::to_string(k), Make(Crystals(140 + k, crystal[k])));
    for (int k = 0; k < 5; ++k) emit("rubble_" + std::to_string(k), Make(Rubble(150 + k)));
    emit("molten", Make([](int u, int v, int w) {
             // A block slumping as it melts: a lower mass with a glowing crust.
             const float top = 5.0f + Noise(u / 3, 0, w / 3, 160) * 4.0f;
             if (v < top) return kEmpty;
             return v < top + 1.5f ? Own(255, 140, 40) : Grain(u, v, w, 140, 161, 30);
         }));
    emit("liquid", Make([](int u, int v, int w) {
             // The two waves move the surface between 8.4 and 11.6 without any noise, so it looks
             // smooth next to the molten block.
             const float top = 10.0f + std::sin(u * 0.7f) * 0.8f + std::cos(w * 0.6f) * 0.8f;
             if (v < top) return kEmpty;
             return Own(255, 120 + static_cast<int>(Noise(u, v, w, 162) * 60), 30, 200);
         }));
}

}  // namespace

float Noise(int u, int v, int w, int seed) {
    // Unsigned arithmetic wraps in a defined way, also for negative inputs, so the hash does not
    // depend on the platform. Changing a constant here redraws each model that uses noise.
    uint32_t n = static_cast<uint32_t>(u) * 73856093u ^ static_cast<uint32_t>(v) * 19349663u ^
                 static_cast<uint32_t>(w) * 83492791u ^ static_cast<uint32_t>(seed) * 2654435761u;
    n ^= n >> 13;
    n *= 0x5bd1e995u;
    n ^= n >> 15;
    // The low 24 bits fit a float exactly, and dividing by 2 to the 24th keeps the result below 1.
    // Callers count on that: a cast of the noise times 8 gives 0 to 7, never 8.
    return static_cast<float>(n & 0xffffff) / 16777216.0f;
}

// The groups share no state, so their order only sets the order of the calls. The grid handed to
// emit is a temporary that ends with the call, so a receiver has to write or copy it before it
// returns.
void BuildAllModels(Emit emit) {
    Markers(emit);
    FullCubes(emit);
    SimpleShapes(emit);
    Conduits(emit);
    Plating(emit);
    Lights(emit);
    Doors(emit);
    MultiBlock(emit);
    Machines(emit);
    Loose(emit);
}
