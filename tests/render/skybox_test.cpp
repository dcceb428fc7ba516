// The generated star faces as the game reads them: a dark sky of many stars
// of varied brightness and colour, faces that meet without a seam.
#include "render/skybox.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "render/images.h"
#include "support/temp_dir.h"

namespace {

constexpr int N = kSkyboxFaceSize;

struct Vec {
    double x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A face as P(s, t) = origin + s * across + t * up, from the drawing table.
struct Frame {
    Vec origin, across, up, normal;
};

// Sorts the corners by their texture coordinates, which must be exactly 0 or 1 because they index
// the array. Three corners fix the face. The centre lies 5 from the origin, the middle of the
// cube, so dividing by 5 gives a unit normal pointing outwards.
Frame FrameOf(int face) {
    Vec at[2][2] = {};
    for (const SkyboxCorner& c : kSkyboxFaces[face].corner) {
        at[static_cast<int>(c.s)][static_cast<int>(c.t)] = {c.x, c.y, c.z};
    }
    Frame f{at[0][0], Sub(at[1][0], at[0][0]), Sub(at[0][1], at[0][0]), {}};
    const Vec centre{f.origin.x + (f.across.x + f.up.x) / 2, f.origin.y + (f.across.y + f.up.y) / 2,
                     f.origin.z + (f.across.z + f.up.z) / 2};
    f.normal = {centre.x / 5, centre.y / 5, centre.z / 5};
    return f;
}

// The faces are read once and shared by all tests of the suite. A failed read is only noted in
// loaded, for AllSixAreReadable to report; the buffer keeps its full size, so the other tests can
// still index it.
class StarFaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TempDir dir;
        ErrorLogInit();
        for (int face = 0; face < 6; ++face) {
            faces[face].assign(kSkyboxFaceBytes, 0);
            const std::string path = SourceDir() + "/" + kSkyboxFaces[face].path;
            loaded[face] = ReadPng(faces[face].data(), kSkyboxFaceBytes, path.c_str());
        }
    }

    static const uint8_t* Pixel(int face, int x, int y) { return &faces[face][(static_cast<size_t>(y) * N + x) * 4]; }
    // Sums the three colour differences, from 0 to 765, and ignores alpha.
    static int Difference(const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

    static std::array<std::vector<uint8_t>, 6> faces;
    static std::array<int, 6> loaded;
};

std::array<std::vector<uint8_t>, 6> StarFaces::faces;
std::array<int, 6> StarFaces::loaded;

TEST_F(StarFaces, AllSixAreReadable) {
    for (int face = 0; face < 6; ++face) EXPECT_EQ(loaded[face], 1) << kSkyboxFaces[face].path;
}

// Across every edge, the pixels on either side differ no more than two
// neighbouring pixels inside a face do.
TEST_F(StarFaces, NeighbouringFacesMeetWithoutASeam) {
    std::array<Frame, 6> frames;
    for (int face = 0; face < 6; ++face) frames[face] = FrameOf(face);
    long across = 0;
    long inside = 0;
    for (int face = 0; face < 6; ++face) {
        const Frame& f = frames[face];
        for (int k = 0; k < N; ++k) {
            // Left, right, bottom and top edge: the pixel, its inner
            // neighbour, and the point one pixel beyond the edge.
            const int edge[4][6] = {
                {0, k, 1, k, -1, k}, {N - 1, k, N - 2, k, N, k}, {k, 0, k, 1, k, -1}, {k, N - 1, k, N - 2, k, N}};
            for (const auto& e : edge) {
                // Half a pixel is added to hit pixel centres. For column -1 this gives s = -0.5 /
                // N, a point just outside the face but still on its plane.
                const double s = (e[4] + 0.5) / N;
                const double t = (e[5] + 0.5) / N;
                const Vec beyond{f.origin.x + s * f.across.x + t * f.up.x, f.origin.y + s * f.across.y + t * f.up.y,
                                 f.origin.z + s * f.across.z + t * f.up.z};
                // The neighbour is the face whose normal the point leans towards most. Edges are
                // 10 long, so the face across this edge scores 5 + 5 / N, while the others stay at
                // or below 5 - 5 / N, even at a corner.
                int other = -1;
                double best = -1.0;
                for (int g = 0; g < 6; ++g) {
                    const double facing = Dot(beyond, frames[g].normal);
                    if (g != face && facing > best) best = facing, other = g;
                }
                const Frame& o = frames[other];
                // Pulls the point towards the cube's middle until it lies on the neighbour's
                // plane, as a viewer there would see it.
                const double scale = 5.0 / best;
                const Vec onPlane{beyond.x * scale, beyond.y * scale, beyond.z * scale};
                const Vec local = Sub(onPlane, o.origin);
                // The edge vector has length 10, so the dot product runs from 0 to 100 and
                // dividing by 100 gives the texture coordinate. The clamp keeps rounding at the
                // rim from leaving the row.
                const int x = std::clamp(static_cast<int>(Dot(local, o.across) / 100.0 * N), 0, N - 1);
                const int y = std::clamp(static_cast<int>(Dot(local, o.up) / 100.0 * N), 0, N - 1);
                across += Difference(Pixel(face, e[0], e[1]), Pixel(other, x, y));
                inside += Difference(Pixel(face, e[0], e[1]), Pixel(face, e[2], e[3]));
            }
        }
    }
    // Black faces would make both sums 0 and pass the next check without proving anything.
    EXPECT_GT(inside, 0);
    EXPECT_LE(across, inside * 3 / 2);
}

TEST_F(StarFaces, DeepSkyOfStarsOfVariedBrightnessAndColour) {
    long sum = 0;
    int stars = 0, faint = 0, brilliant = 0, bluish = 0, warm = 0, hazy = 0;
    for (int face = 0; face < 6; ++face) {
        // The outermost pixels are left out so that all eight neighbours lie within the same face.
        for (int y = 1; y < N - 1; ++y) {
            for (int x = 1; x < N - 1; ++x) {
                const uint8_t* p = Pixel(face, x, y);
                const int bright = std::max(p[0], std::max(p[1], p[2]));
                sum += bright;
                // Counted before the cut at 24, since most of this range is too dim to be
                // considered as a star.
                if (bright >= 8 && bright < 40) ++hazy;
                if (bright < 24) continue;
                bool peak = true;
                int around = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!dx && !dy) continue;
                        const uint8_t* q = Pixel(face, x + dx, y + dy);
                        const int other = std::max(q[0], std::max(q[1], q[2]));
                        around += other;
                        // Only a brighter neighbour rules a pixel out, so two equally bright ones
                        // side by side can both count as stars.
                        if (other > bright) peak = false;
                    }
                // A star must also stand at least 8 above the average of its neighbours: if they
                // sum to 160, the average is 20 and 27 is too dim while 28 passes. This keeps
                // smooth haze from counting.
                if (!peak || bright < around / 8 + 8) continue;
                ++stars;
                if (bright < 80) ++faint;
                if (bright > 230) ++brilliant;
                if (p[2] > p[0] + 25) ++bluish;
                if (p[0] > p[2] + 25) ++warm;
            }
        }
    }
    EXPECT_LT(sum / (6L * N * N), 20) << "the sky is mostly dark";
    EXPECT_GT(stars, 3000);
    EXPECT_GT(faint, stars / 3);
    EXPECT_GT(brilliant, 30);
    EXPECT_GT(bluish, 100);
    EXPECT_GT(warm, 100);
    // One pixel in fifty, or 2 % of the sky, has to glow faintly.
    EXPECT_GT(hazy, 6L * N * N / 50) << "a faint nebula";
}

}  // namespace
