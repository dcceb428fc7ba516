#include "ui/player_figures.h"

#include <cmath>
#include <mutex>
#include <string>

#include "core/platform.h"
#include "defs/language.h"
#include "net/client_link.h"
#include "player/player.h"
#include "render/draw2d.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "render/text.h"
#include "voxel/camera.h"

namespace {

// One part of the figure: its centre from the eye in sixteenths of a block
// (right, up, back as the figure faces), its size and colour.
struct FigurePart {
    float right, up, back;
    float size;
    uint8_t colour[4];
};

constexpr uint8_t kSuit[4] = {225, 225, 230, 255};
constexpr FigurePart kFigure[] = {
    {0, 0, 0, 4, {240, 240, 245, 255}},        // helmet
    {0, 0, -1.8f, 2.5f, {230, 170, 40, 255}},  // visor
    {0, -4.5f, 0, 5, {kSuit[0], kSuit[1], kSuit[2], 255}},
    {0, -4, 3, 3.5f, {110, 115, 125, 255}},  // back pack
    {-3.5f, -4, 0, 2, {kSuit[0], kSuit[1], kSuit[2], 255}},
    {3.5f, -4, 0, 2, {kSuit[0], kSuit[1], kSuit[2], 255}},
    {-3.5f, -6, 0, 2, {200, 90, 40, 255}},  // gloves
    {3.5f, -6, 0, 2, {200, 90, 40, 255}},
    {-1.3f, -8.5f, 0, 2.5f, {kSuit[0], kSuit[1], kSuit[2], 255}},
    {1.3f, -8.5f, 0, 2.5f, {kSuit[0], kSuit[1], kSuit[2], 255}},
    {-1.3f, -11, 0, 2.5f, {90, 90, 100, 255}},  // boots
    {1.3f, -11, 0, 2.5f, {90, 90, 100, 255}},
};
// The name stands this far above the eye, in blocks.
constexpr float kNameHeight = 0.35f;
// Figures closer to the viewer's eye than this, in blocks, are not drawn.
constexpr float kNearestFigure = 0.5f;

std::mutex FigureLock;  // guards the two below
std::vector<RemotePlayer> Players;
uint16_t SelfId = 0;

// The players other than this one standing in the viewer's ship, where they
// are at now.
template <typename Visit>
void ForEachFigure(const Player& viewer, double now, Visit visit) {
    std::vector<RemotePlayer> players;
    uint16_t self;
    {
        std::lock_guard<std::mutex> hold(FigureLock);
        players = Players;
        self = SelfId;
    }
    for (const RemotePlayer& player : players) {
        if (player.id == self || !player.posed || player.pose.shipIndex != viewer.shipIndex) continue;
        float at[3];
        RemotePosition(player, now, at);
        // A figure around the viewer's own eye would only smear the view.
        float near = 0;
        for (int axis = 0; axis < 3; ++axis)
            near += (at[axis] - viewer.shipPos[axis]) * (at[axis] - viewer.shipPos[axis]);
        if (near >= kNearestFigure * kNearestFigure) visit(player, at);
    }
}

void AddFigure(const float eye[3], float yawDegrees, std::vector<OverlayVoxel>& out) {
    const float yaw = yawDegrees * kDegreesToRadians;
    // Facing -z turned by the yaw, as the camera looks.
    const float forward[2] = {-std::sin(yaw), -std::cos(yaw)};
    const float right[2] = {std::cos(yaw), -std::sin(yaw)};
    for (const FigurePart& part : kFigure) {
        const float r = part.right / 16.0f, b = part.back / 16.0f;
        OverlayVoxel voxel{eye[0] + r * right[0] - b * forward[0],
                           eye[1] + part.up / 16.0f,
                           eye[2] + r * right[1] - b * forward[1],
                           part.size,
                           {}};
        for (int c = 0; c < 4; ++c) voxel.colour[c] = part.colour[c];
        out.push_back(voxel);
    }
}

// Window pixels from the centre, y up, of a point in the viewer's ship;
// false behind the viewer.
bool ProjectPoint(const Player& viewer, const float at[3], float& x, float& y) {
    float m[16];
    CurrentProjectionView(viewer.pitch, viewer.yaw, m);
    const float d[3] = {at[0] - viewer.shipPos[0], at[1] - viewer.shipPos[1], at[2] - viewer.shipPos[2]};
    float clip[4];
    for (int row = 0; row < 4; ++row) clip[row] = m[row] * d[0] + m[4 + row] * d[1] + m[8 + row] * d[2] + m[12 + row];
    if (clip[3] <= kNearPlane) return false;
    const float pixels = GameWindow.pixelsPerUnit;
    x = clip[0] / clip[3] * GameWindow.width * pixels / 2.0f;
    y = clip[1] / clip[3] * GameWindow.height * pixels / 2.0f;
    return true;
}

void DrawHudText(const std::string& text, float x, float y) {
    const GuiImage& carrier = GuiImages[GuiTextCarrier];
    DrawGuiQuad(kNoWidget, x, y, 1, 1, GuiTextCarrier, text.c_str(), carrier.textOffset, kAnchorCentre, 0.0f);
}

}  // namespace

void InitPlayerFigures() { SetFigureOverlaySource(FigureVoxels); }

void KeepPlayerFigures() {
    std::vector<RemotePlayer> players = LinkPlayers();
    const uint16_t self = LinkPlayerId();
    std::lock_guard<std::mutex> hold(FigureLock);
    Players = std::move(players);
    SelfId = self;
}

void FigureVoxels(const Player& viewer, std::vector<OverlayVoxel>& out) {
    ForEachFigure(viewer, PlatformSeconds(),
                  [&](const RemotePlayer& player, const float at[3]) { AddFigure(at, player.pose.yaw, out); });
}

void DrawFigureNames(const Player& viewer, double now) {
    const float size = 28.0f * GameWindow.interfaceFactor;
    ForEachFigure(viewer, now, [&](const RemotePlayer& player, const float at[3]) {
        const float above[3] = {at[0], at[1] + kNameHeight, at[2]};
        float x, y;
        if (ProjectPoint(viewer, above, x, y))
            DrawText(player.name.c_str(), x, y, PackColour(255, 255, 255), kAlignCentre, size);
    });
}

void DrawPlayerList() {
    if (LinkStateNow() != LinkState::Joined) return;
    DrawHudText(InterfaceTextOr(TextPlayersHead, "Players"), 0, 360);
    float y = 320;
    for (const RemotePlayer& player : LinkPlayers()) {
        DrawHudText(player.name + "   " + std::to_string(player.roundTripMs) + " ms", 0, y);
        y -= 34;
    }
}
