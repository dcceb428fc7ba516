// Draws the block menu's pictures: one small picture of every component's
// model and one of every material, seen from above and to the front right,
// packed into two atlases of kIconColumns x kIconColumns tiles, tile n
// holding table row n. Reads config/ from the working directory and writes
// config/graphics/icons/. Output depends on nothing but these files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../gen_gui/canvas.h"
#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "render/block_icons.h"

namespace {

constexpr int kSide = 16;
constexpr int kSamples = 3;  // per pixel and axis, for smooth edges
// Material-coloured voxels of a component picture get this steel grey.
constexpr float kNeutral[3] = {165.0f, 172.0f, 184.0f};

struct Vec {
    float x, y, z;
};

Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Scale(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Normalise(Vec a) {
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return Scale(a, 1.0f / length);
}

// One voxel of what is drawn: its colour 0 to 1 and opacity 0 to 1.
struct Cell {
    float r, g, b, a;
};

using Model = Cell[kSide * kSide * kSide];

// The view: from above, front and right, looking at the model's centre.
const Vec kLook = Normalise({-1.0f, -0.85f, -1.0f});
const Vec kRight = Normalise({1.0f, 0.0f, -1.0f});
const Vec kUp = {kRight.y * kLook.z - kRight.z * kLook.y, kRight.z* kLook.x - kRight.x* kLook.z,
                 kRight.x* kLook.y - kRight.y* kLook.x};

// Light by the face a ray enters: tops brightest, the two sides darker.
float FaceShade(int axis) { return axis == 1 ? 1.0f : axis == 0 ? 0.82f : 0.64f; }

// Walks a ray through the grid cell by cell, compositing front to back.
Colour Trace(const Model& model, Vec origin) {
    // Start where the ray enters the grid's box.
    const float dir[3] = {kLook.x, kLook.y, kLook.z};
    float o[3] = {origin.x, origin.y, origin.z};
    float tEnter = 0.0f;
    float tExit = 1e9f;
    for (int axis = 0; axis < 3; ++axis) {
        const float t0 = (0.0f - o[axis]) / dir[axis];
        const float t1 = (kSide - o[axis]) / dir[axis];
        tEnter = std::max(tEnter, std::min(t0, t1));
        tExit = std::min(tExit, std::max(t0, t1));
    }
    Colour out = {0, 0, 0, 0};
    if (tEnter >= tExit) return out;
    float p[3];
    int cell[3];
    int step[3];
    float next[3];
    float delta[3];
    int enteredAxis = 0;
    for (int axis = 0; axis < 3; ++axis) {
        p[axis] = o[axis] + dir[axis] * (tEnter + 1e-4f);
        cell[axis] = std::clamp(static_cast<int>(std::floor(p[axis])), 0, kSide - 1);
        step[axis] = dir[axis] > 0 ? 1 : -1;
        const float boundary = static_cast<float>(cell[axis] + (step[axis] > 0 ? 1 : 0));
        next[axis] = tEnter + (boundary - p[axis]) / dir[axis];
        delta[axis] = std::fabs(1.0f / dir[axis]);
        const float t0 = (0.0f - o[axis]) / dir[axis];
        const float t1 = (kSide - o[axis]) / dir[axis];
        if (std::min(t0, t1) == tEnter) enteredAxis = axis;
    }
    for (;;) {
        const Cell& c = model[(cell[2] * kSide + cell[1]) * kSide + cell[0]];
        if (c.a > 0.0f) {
            const float shade = FaceShade(enteredAxis);
            const float share = c.a * (1.0f - out.a);
            out.r += c.r * shade * share;
            out.g += c.g * shade * share;
            out.b += c.b * shade * share;
            out.a += share;
            if (out.a > 0.98f) break;
        }
        int axis = 0;
        if (next[1] < next[axis]) axis = 1;
        if (next[2] < next[axis]) axis = 2;
        cell[axis] += step[axis];
        if (cell[axis] < 0 || cell[axis] >= kSide) break;
        next[axis] += delta[axis];
        enteredAxis = axis;
    }
    if (out.a > 0.0f) {
        out.r /= out.a;
        out.g /= out.a;
        out.b /= out.a;
    }
    return out;
}

// Renders a model into its tile of the atlas.
void DrawTile(Canvas& atlas, int tile, const Model& model) {
    const int left = (tile % kIconColumns) * kIconTilePixels;
    const int top = (tile / kIconColumns) * kIconTilePixels;
    // The whole cube's outline fits the tile with a small border.
    const float units = 29.0f / kIconTilePixels;
    const Vec centre = {kSide * 0.5f, kSide * 0.5f, kSide * 0.5f};
    for (int py = 0; py < kIconTilePixels; ++py) {
        for (int px = 0; px < kIconTilePixels; ++px) {
            Colour sum = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = (px + (sx + 0.5f) / kSamples - kIconTilePixels * 0.5f) * units;
                    const float v = (kIconTilePixels * 0.5f - py - (sy + 0.5f) / kSamples) * units;
                    const Vec origin = Add(Add(centre, Add(Scale(kRight, u), Scale(kUp, v))), Scale(kLook, -40.0f));
                    const Colour c = Trace(model, origin);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            Colour& pixel = atlas.pixels[static_cast<size_t>(top + py) * atlas.width + left + px];
            pixel = sum.a > 0.0f ? Colour{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (kSamples * kSamples)}
                                 : Colour{0, 0, 0, 0};
        }
    }
}

void ComponentModel(const ComponentDef& row, Model& model) {
    for (int i = 0; i < kSide * kSide * kSide; ++i) {
        const ModelVoxel& v = row.model[i];
        if (v.opacity == 0) {
            model[i] = {0, 0, 0, 0};
        } else if (v.opacity == kMaterialColourVoxel) {
            const float brightness = v.red == 0 ? 0.4f : v.red / 255.0f;
            model[i] = {kNeutral[0] * brightness / 255.0f, kNeutral[1] * brightness / 255.0f,
                        kNeutral[2] * brightness / 255.0f, 1.0f};
        } else {
            model[i] = {v.red / 255.0f, v.green / 255.0f, v.blue / 255.0f,
                        v.opacity >= 250 ? 1.0f : v.opacity / 255.0f};
        }
    }
}

// A material as a whole cube of its colour, a little grain on every voxel
// so flat colours still read as a block.
void MaterialModel(const MaterialDef& row, Model& model) {
    for (int i = 0; i < kSide * kSide * kSide; ++i) {
        const float grain = 0.92f + 0.08f * static_cast<float>((i * 2654435761u) >> 28) / 15.0f;
        model[i] = {row.red * grain / 255.0f, row.green * grain / 255.0f, row.blue * grain / 255.0f,
                    std::max(row.opacity / 255.0f, 0.35f)};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icons OUTPUT_DIR (run in the folder holding config/)\n");
        return 1;
    }
    ErrorLogToFile(false);
    if (LoadMaterialTable() == 0 || LoadComponentTable() == 0) {
        std::fprintf(stderr, "gen_icons: the definitions in config/ cannot be loaded\n");
        return 1;
    }
    static Model model;
    Canvas components(kIconAtlasPixels, kIconAtlasPixels);
    for (size_t row = 1; row < ComponentTable.size() && row < kIconTiles; ++row) {
        if (ComponentTable[row].code == 0 || !ComponentTable[row].model) continue;
        ComponentModel(ComponentTable[row], model);
        DrawTile(components, static_cast<int>(row), model);
    }
    Canvas materials(kIconAtlasPixels, kIconAtlasPixels);
    for (size_t row = 1; row < MaterialTable.size() && row < kIconTiles; ++row) {
        if (MaterialTable[row].code == 0) continue;
        MaterialModel(MaterialTable[row], model);
        DrawTile(materials, static_cast<int>(row), model);
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    const std::string folder = argv[1];
    const bool written = components.WritePng(folder + "/" + kComponentIconsFile) &&
                         materials.WritePng(folder + "/" + kMaterialIconsFile);
    if (!written) std::fprintf(stderr, "gen_icons: cannot write into %s\n", folder.c_str());
    return written ? 0 : 1;
}
