/*
 * Renders one skybox face as floating-point pixels, which may rise above 255. RenderSkyFace turns
 * the face's corners into a FaceFrame, then adds first the nebula and then the stars to a buffer
 * that starts at zero. Both are defined by the direction from the origin and not by the face, so
 * two faces that share an edge agree along it. The star list is built once from kSkySeed and
 * reused for later faces, and the nebula noise depends only on position and salt, so the faces can
 * be rendered in any order with the same result.
 */
#include "star_field.h"

#include <algorithm>
#include <cmath>

#include "render/skybox_faces.h"

namespace {

struct Vec3 {
    double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not be zero, or the division yields infinities and NaN.
Vec3 Normalise(Vec3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

// splitmix64: small, fast and the same everywhere.
struct Random {
    uint64_t state;
    uint64_t Next() {
        // The state moves on by a fixed step and the lines below scramble a copy of it. Unsigned
        // overflow wraps, and the method relies on that.
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, which a double holds exactly, and scales them by 2^-53, so the result
    // is at least 0 and always below 1.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

// A face as P(s, t) = origin + s * across + t * up, from the drawing table.
struct FaceFrame {
    Vec3 origin, across, up, normal;
};

// Sorts the four corners by their s and t, which must be 0 or 1 because they serve as array
// indices. The normal is the direction from the origin to the middle of the face, so it is
// perpendicular to the face only if the origin lies straight behind that middle.
FaceFrame FrameOf(int face) {
    FaceFrame frame{};
    Vec3 at[2][2] = {};
    for (const SkyboxCorner& c : kSkyboxFaces[face].corner) {
        at[static_cast<int>(c.s)][static_cast<int>(c.t)] = {c.x, c.y, c.z};
    }
    frame.origin = at[0][0];
    frame.across = at[1][0] - at[0][0];
    frame.up = at[0][1] - at[0][0];
    frame.normal = Normalise(frame.origin + frame.across * 0.5 + frame.up * 0.5);
    return frame;
}

Vec3 DirectionAt(const FaceFrame& frame, double s, double t) {
    return Normalise(frame.origin + frame.across * s + frame.up * t);
}

// Value noise on a lattice, smooth (quintic) between the lattice points.
double LatticeValue(int64_t x, int64_t y, int64_t z, uint64_t salt) {
    // A new generator is seeded for every lattice point, so neighbouring cells get the same value
    // for a corner they share. Negative coordinates wrap to large unsigned numbers, which is well
    // defined and just as repeatable.
    Random r{static_cast<uint64_t>(x) * 0x8da6b343ull ^ static_cast<uint64_t>(y) * 0xd8163841ull ^
             static_cast<uint64_t>(z) * 0xcb1ab31full ^ salt};
    return r.Unit();
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope and curvature at both ends, which hides the
// lattice cell borders.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double ValueNoise(Vec3 p, uint64_t salt) {
    // floor rounds down for negative coordinates too, where a plain cast would round towards zero:
    // -0.3 belongs to cell -1 with fraction 0.7.
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int64_t x = static_cast<int64_t>(fx), y = static_cast<int64_t>(fy), z = static_cast<int64_t>(fz);
    const double u = Fade(p.x - fx), v = Fade(p.y - fy), w = Fade(p.z - fz);
    double corners[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) corners[i][j][k] = LatticeValue(x + i, y + j, z + k, salt);
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    const double x00 = lerp(corners[0][0][0], corners[1][0][0], u);
    const double x10 = lerp(corners[0][1][0], corners[1][1][0], u);
    const double x01 = lerp(corners[0][0][1], corners[1][0][1], u);
    const double x11 = lerp(corners[0][1][1], corners[1][1][1], u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

// Sums noise of rising frequency and falling weight. Dividing by the total weight (0.5 + 0.25 +
// 0.125 = 0.875 for three octaves) keeps the result between 0 and 1; octaves must be at least 1.
// Each octave adds its number to the salt, so callers need salts spaced further apart than their
// octave counts.
double Fbm(Vec3 p, int octaves, uint64_t salt) {
    double sum = 0.0, amplitude = 0.5, total = 0.0;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(p, salt + static_cast<uint64_t>(o)) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        p = p * 2.03;
    }
    return sum / total;
}

double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The faint nebula: clouds of blue and violet with darker lanes through
// them, over an almost black background.
Rgb NebulaAt(Vec3 d) {
    const double cloud = Fbm(d * 1.7 + Vec3{3.1, 7.7, 1.3}, 6, kSkySeed);
    // Cloud values up to 0.42 give density 0, which leaves just the background of 2, 2, 3. The
    // power thins out the cloud edges further.
    const double density = std::pow(SmoothStep(0.42, 0.82, cloud), 1.6);
    const double lanes = 0.55 + 0.45 * Fbm(d * 5.3 + Vec3{9.2, 2.4, 6.6}, 4, kSkySeed + 100);
    const double hue = SmoothStep(0.3, 0.7, Fbm(d * 2.6 + Vec3{4.4, 0.6, 8.1}, 3, kSkySeed + 200));
    const double glow = density * lanes * 38.0;
    const Rgb blue{0.30f, 0.42f, 1.00f};
    const Rgb violet{0.85f, 0.30f, 0.80f};
    auto mix = [hue](float a, float b) { return static_cast<float>(a + (b - a) * hue); };
    const float base = 2.0f;
    return {base + static_cast<float>(glow) * mix(blue.r, violet.r),
            base + static_cast<float>(glow) * mix(blue.g, violet.g),
            base * 1.5f + static_cast<float>(glow) * mix(blue.b, violet.b)};
}

struct Star {
    Vec3 direction;
    Rgb colour;    // 0..1 per channel
    double peak;   // 0..255 at the centre
    double sigma;  // spread in pixels of a 1024 face
    double halo;   // share of peak in a wide glow, bright stars only
};

// Star colours from hot to cool, with how common each is among the stars.
struct Tint {
    Rgb colour;
    double weight;
};
constexpr Tint kTints[] = {
    {{0.68f, 0.78f, 1.00f}, 0.14}, {{0.85f, 0.90f, 1.00f}, 0.22}, {{1.00f, 1.00f, 1.00f}, 0.24},
    {{1.00f, 0.95f, 0.84f}, 0.18}, {{1.00f, 0.85f, 0.62f}, 0.12}, {{1.00f, 0.70f, 0.50f}, 0.10},
};

// Walks the table, taking off each weight passed. With u = 0.30 the first weight 0.14 leaves 0.16,
// which is below 0.22, so the second tint is chosen. The weights add up to 1, so the last return
// only catches rounding.
Rgb PickTint(double u) {
    for (const Tint& tint : kTints) {
        if (u < tint.weight) return tint.colour;
        u -= tint.weight;
    }
    return kTints[0].colour;
}

std::vector<Star> MakeStars() {
    constexpr int kStarCount = 16000;
    Random random{kSkySeed};
    std::vector<Star> stars;
    stars.reserve(kStarCount);
    while (static_cast<int>(stars.size()) < kStarCount) {
        // The braces fix the order of the three draws as x, y, z. Changing the order or number of
        // draws anywhere in this loop changes the whole sky for the same seed.
        const Vec3 p{random.Unit() * 2 - 1, random.Unit() * 2 - 1, random.Unit() * 2 - 1};
        const double length = Dot(p, p);
        // length holds the squared length. Points outside the unit ball are dropped because the
        // cube's corners would otherwise get more stars than its sides, and points near zero
        // because they have no usable direction.
        if (length > 1.0 || length < 1e-6) continue;
        Star star{};
        star.direction = Normalise(p);
        const double u = random.Unit();
        // u = 0.5 gives 0.002 and a peak of about 29, while u = 0.9 gives 0.39 and a peak of about
        // 191 with a halo. The peak can reach almost 448; values above 255 are clamped when the
        // PNG is written.
        const double bright = std::pow(u, 9.0);  // most stars faint, a few brilliant
        star.peak = 28.0 + 420.0 * bright;
        star.sigma = 0.42 + 1.1 * bright;
        star.halo = bright > 0.35 ? 0.10 : 0.0;
        star.colour = PickTint(random.Unit());
        stars.push_back(star);
    }
    return stars;
}

const std::vector<Star>& Stars() {
    // Built on the first call and then shared, so a star near an edge is the same star for both
    // faces.
    static const std::vector<Star> stars = MakeStars();
    return stars;
}

// The nebula changes slowly: it is sampled on a coarser grid whose outer
// nodes lie exactly on the face edges, then interpolated.
void AddNebula(const FaceFrame& frame, int size, std::vector<Rgb>& pixels) {
    // One cell covers four pixels, so size must be at least 4, and a multiple of 4 for that ratio
    // to be exact. There is one more node than cells in each direction.
    const int grid = size / 4;
    std::vector<Rgb> nodes(static_cast<size_t>(grid + 1) * (grid + 1));
    for (int j = 0; j <= grid; ++j)
        for (int i = 0; i <= grid; ++i)
            nodes[static_cast<size_t>(j) * (grid + 1) + i] =
                NebulaAt(DirectionAt(frame, static_cast<double>(i) / grid, static_cast<double>(j) / grid));
    for (int y = 0; y < size; ++y) {
        // Samples at the pixel's centre: with size 1024 and grid 256, row 0 gives 0.125 and row
        // 1023 gives 255.875. The limit of grid - 1 below keeps the node at j + 1 inside the
        // array.
        const double gy = (y + 0.5) / size * grid;
        const int j = std::min(static_cast<int>(gy), grid - 1);
        const double fy = gy - j;
        for (int x = 0; x < size; ++x) {
            const double gx = (x + 0.5) / size * grid;
            const int i = std::min(static_cast<int>(gx), grid - 1);
            const double fx = gx - i;
            const Rgb& a = nodes[static_cast<size_t>(j) * (grid + 1) + i];
            const Rgb& b = nodes[static_cast<size_t>(j) * (grid + 1) + i + 1];
            const Rgb& c = nodes[static_cast<size_t>(j + 1) * (grid + 1) + i];
            const Rgb& d = nodes[static_cast<size_t>(j + 1) * (grid + 1) + i + 1];
            auto blend = [&](float Rgb::*channel) {
                return static_cast<float>((a.*channel * (1 - fx) + b.*channel * fx) * (1 - fy) +
                                          (c.*channel * (1 - fx) + d.*channel * fx) * fy);
            };
            Rgb& out = pixels[static_cast<size_t>(y) * size + x];
            out.r += blend(&Rgb::r);
            out.g += blend(&Rgb::g);
            out.b += blend(&Rgb::b);
        }
    }
}

// A star lands on every face whose plane its direction meets near the face,
// so one that sits on an edge is drawn in part on both sides.
void AddStar(const Star& star, const FaceFrame& frame, int size, std::vector<Rgb>& pixels) {
    const double facing = Dot(star.direction, frame.normal);
    // Drops stars more than 60 degrees from the normal, which also keeps the division below away
    // from zero. A cube face's corner has a cosine of about 0.577, so stars just past a corner
    // still get through.
    if (facing < 0.5) return;
    // Stretches the direction until it meets the plane 5 units from the origin, so the faces in
    // kSkyboxFaces must lie at that distance.
    const Vec3 onPlane = star.direction * (5.0 / facing);
    const Vec3 local = onPlane - frame.origin;
    const double scale = size / 1024.0;
    // Projects onto the face's side to get s, then converts to pixel indices. The 0.5 matches the
    // centre sampling in AddNebula: s = 0.5 on a 1024 face gives 511.5, midway between pixels 511
    // and 512. It requires across and up to be perpendicular.
    const double cx = Dot(local, frame.across) / Dot(frame.across, frame.across) * size - 0.5;
    const double cy = Dot(local, frame.up) / Dot(frame.up, frame.up) * size - 0.5;
    const double sigma = star.sigma * scale;
    const double haloSigma = 4.0 * sigma;
    // At three sigmas the glow has fallen to about 1 percent of its peak. A halo is four times as
    // wide, so it sets the reach when there is one.
    const double reach = std::ceil(3.0 * (star.halo > 0 ? haloSigma : sigma));
    // Clipping to the face leaves an empty range when the star lies wholly outside it, and the
    // loops then draw nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - reach)));
    const int x1 = std::min(size - 1, static_cast<int>(std::ceil(cx + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - reach)));
    const int y1 = std::min(size - 1, static_cast<int>(std::ceil(cy + reach)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            double value = star.peak * std::exp(-d2 / (2 * sigma * sigma));
            if (star.halo > 0) value += star.peak * star.halo * std::exp(-d2 / (2 * haloSigma * haloSigma));
            Rgb& out = pixels[static_cast<size_t>(y) * size + x];
            out.r += static_cast<float>(value * star.colour.r);
            out.g += static_cast<float>(value * star.colour.g);
            out.b += static_cast<float>(value * star.colour.b);
        }
    }
}

}  // namespace

std::vector<Rgb> RenderSkyFace(int face, int size) {
    const FaceFrame frame = FrameOf(face);
    std::vector<Rgb> pixels(static_cast<size_t>(size) * size, Rgb{0, 0, 0});
    AddNebula(frame, size, pixels);
    for (const Star& star : Stars()) AddStar(star, frame, size, pixels);
    return pixels;
}
