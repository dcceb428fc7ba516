// The game's icon at the sizes desktops look for: a cube of voxels, lit
// from above, over a night-sky tile. Usage: gen_icon <folder> <size>...
// writes <folder>/<size>/org.quarnel.Quarnel.png for each size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "canvas.h"

namespace {

struct Point {
    float x, y;
};

Point Along(const Point& origin, const Point& a, float s, const Point& b, float t) {
    return Point{origin.x + a.x * s + b.x * t, origin.y + a.y * s + b.y * t};
}

// A steady shade per voxel, so every run draws the same icon.
float Shade(int face, int i, int j) {
    const unsigned n = static_cast<unsigned>(face * 16 + i * 4 + j) * 2654435761u;
    return 0.92f + 0.16f * static_cast<float>((n >> 24) & 0xff) / 255.0f;
}

// The parallelogram origin + s a + t b for s and t in [0, 1]: negative
// inside, distances in pixels across each pair of edges.
Distance Parallelogram(const Point& origin, const Point& a, const Point& b) {
    const float area = std::fabs(a.x * b.y - a.y * b.x);
    const float acrossA = area / std::hypot(b.x, b.y), acrossB = area / std::hypot(a.x, a.y);
    return [=](float x, float y) {
        const float px = x - origin.x, py = y - origin.y;
        const float det = a.x * b.y - a.y * b.x;
        const float s = (px * b.y - py * b.x) / det, t = (a.x * py - a.y * px) / det;
        return std::max(std::max(-s, s - 1) * acrossA, std::max(-t, t - 1) * acrossB);
    };
}

// One face of the cube as a 4 x 4 grid of voxels spanned by a and b from origin.
void DrawFace(Canvas& canvas, int face, const Point& origin, const Point& a, const Point& b, const Colour& colour) {
    constexpr int kGrid = 4;
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            const float s0 = static_cast<float>(i) / kGrid, t0 = static_cast<float>(j) / kGrid;
            const float shade = Shade(face, i, j);
            const Colour voxel{colour.r * shade, colour.g * shade, colour.b * shade, 1.0f};
            const Point quarterA{a.x / kGrid, a.y / kGrid}, quarterB{b.x / kGrid, b.y / kGrid};
            canvas.Fill(Parallelogram(Along(origin, a, s0, b, t0), quarterA, quarterB), voxel);
        }
    }
}

void DrawIcon(Canvas& canvas) {
    const float size = static_cast<float>(canvas.width);
    const float corner = size * 0.18f;
    canvas.Fill(RoundedBox(0.5f, 0.5f, size - 0.5f, size - 0.5f, corner),
                Vertical(0, size, Colour{0.10f, 0.08f, 0.22f, 1}, Colour{0.02f, 0.02f, 0.07f, 1}));
    if (size >= 48) {
        const Colour star{0.9f, 0.92f, 1.0f, 0.9f};
        canvas.Fill(Circle(size * 0.16f, size * 0.22f, size * 0.012f), star);
        canvas.Fill(Circle(size * 0.84f, size * 0.14f, size * 0.009f), star);
        canvas.Fill(Circle(size * 0.88f, size * 0.80f, size * 0.010f), star);
    }
    const float edge = size * 0.36f;
    const float across = edge * 0.8660254f;
    const Point centre{size * 0.5f, size * 0.52f};
    const Point upLeft{-across, -edge * 0.5f}, upRight{across, -edge * 0.5f}, down{0, edge};
    DrawFace(canvas, 0, centre, upLeft, upRight, Colour{0.70f, 0.78f, 0.88f, 1});
    DrawFace(canvas, 1, centre, upLeft, down, Colour{0.42f, 0.50f, 0.62f, 1});
    DrawFace(canvas, 2, centre, upRight, down, Colour{0.27f, 0.33f, 0.44f, 1});
    // One glowing voxel: the lamp every new ship starts with.
    const Point lampCorner = Along(centre, upRight, 0.5f, down, 0.25f);
    const Distance lamp = Parallelogram(lampCorner, Point{upRight.x / 4, upRight.y / 4}, Point{down.x / 4, down.y / 4});
    canvas.Fill(lamp, Colour{1.0f, 0.88f, 0.55f, 1});
    canvas.Glow(lamp, size * 0.06f, Colour{1.0f, 0.80f, 0.40f, 0.8f});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_icon <folder> <size>...\n");
        return 2;
    }
    for (int arg = 2; arg < argc; ++arg) {
        const int size = std::atoi(argv[arg]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "gen_icon: size out of range: %s\n", argv[arg]);
            return 2;
        }
        const std::string folder = std::string(argv[1]) + "/" + argv[arg];
        std::filesystem::create_directories(folder);
        Canvas canvas(size, size);
        DrawIcon(canvas);
        if (!canvas.WritePng(folder + "/org.quarnel.Quarnel.png")) {
            std::fprintf(stderr, "gen_icon: cannot write %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
