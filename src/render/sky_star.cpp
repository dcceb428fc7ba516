#include "render/sky_star.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "defs/options.h"
#include "voxel/camera.h"
#include "world/star_light.h"

uint32_t SkyStarTexture = 0;

namespace {

constexpr int kTextureSize = 256;
// Angles from the star's centre, in degrees: the disc, and the corner of
// the square that carries the glow.
constexpr double kDiscDegrees = 1.1;
constexpr double kGlowDegrees = 18.0;
// Where the square sits: inside the sky cube, which runs from -5 to 5.
constexpr double kDistance = 4.5;

// Brightness 0 to 1 at an angle from the centre: a disc with a soft rim,
// then a glow that falls off quickly near the disc and slowly beyond.
double StarProfile(double degrees) {
    const double disc = std::clamp((kDiscDegrees + 0.15 - degrees) / 0.3, 0.0, 1.0);
    const double glow = 0.5 * std::exp(-degrees / 1.2) + 0.3 * std::exp(-degrees / 5.0);
    const double fade = std::clamp((kGlowDegrees - degrees) / 4.0, 0.0, 1.0);
    return std::min(1.0, disc + glow * fade);
}

// The disc's colour: white in the middle, warmer in the glow.
void StarPixel(double degrees, uint8_t* out) {
    const double v = StarProfile(degrees);
    const double warm = std::clamp(degrees / 3.0, 0.0, 1.0);
    const double tint[3] = {1.0, 0.97 - 0.1 * warm, 0.92 - 0.3 * warm};
    for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::lround(255.0 * v * tint[c]));
    out[3] = 255;
}

void Cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    for (int c = 0; c < 3; ++c) out[c] /= length;
}

}  // namespace

void LoadSkyStar() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kTextureSize) * kTextureSize * 4);
    // The square's half side is the glow's angle as seen from the eye.
    const double halfSide = std::tan(kGlowDegrees * kDegreesToRadians);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            const double u = ((x + 0.5) / kTextureSize * 2.0 - 1.0) * halfSide;
            const double v = ((y + 0.5) / kTextureSize * 2.0 - 1.0) * halfSide;
            const double degrees = std::atan(std::sqrt(u * u + v * v)) / kDegreesToRadians;
            StarPixel(degrees, &pixels[(static_cast<size_t>(y) * kTextureSize + x) * 4]);
        }
    glGenTextures(1, &SkyStarTexture);
    glBindTexture(GL_TEXTURE_2D, SkyStarTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void DrawSkyStar() {
    const float brightness = std::min(1.0f, GameOptions.starLight * 0.01f);
    if (brightness <= 0.0f) return;
    // A square facing the eye at the star's direction, added to the sky.
    const double toward[3] = {kStarDirection[0], kStarDirection[1], kStarDirection[2]};
    const double up[3] = {0.0, 1.0, 0.0};
    double across[3], upward[3];
    Cross(toward, up, across);
    Cross(across, toward, upward);
    const double half = kDistance * std::tan(kGlowDegrees * kDegreesToRadians);
    glBindTexture(GL_TEXTURE_2D, SkyStarTexture);
    // Seen from either side, whichever way the frame winds its faces.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3f(brightness, brightness, brightness);
    glBegin(GL_QUADS);
    const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
        glMultiTexCoord2f(GL_TEXTURE2, corner[0] > 0 ? 1.0f : 0.0f, corner[1] > 0 ? 1.0f : 0.0f);
        double p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = toward[c] * kDistance + (corner[0] * across[c] + corner[1] * upward[c]) * half;
        glVertex3d(p[0], p[1], p[2]);
    }
    glEnd();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
}
