// Marks the building tools draw over the ship each pass: a box being
// dragged, the mirror planes, the paste preview. The tools live above this
// layer, so they hand the pass a source that fills the marks from the
// pass's own copy of the player.
#pragma once

#include <cstdint>
#include <vector>

struct Player;
struct VoxelList;

// One mark: a voxel at a position in blocks of the player's ship, its size
// in sixteenths of a block, and its colour with alpha.
struct OverlayVoxel {
    float x, y, z;
    float size;
    uint8_t colour[4];
};

// Fills out (emptied first) for one pass; runs on the pass's thread, so it
// guards what it reads.
using ToolOverlaySource = void (*)(const Player& snapshot, std::vector<OverlayVoxel>& out);
void SetToolOverlaySource(ToolOverlaySource source);

// The other players' figures come from a source of the same kind; their
// marks count among the bytes below, so a figure that moved is drawn anew.
void SetFigureOverlaySource(ToolOverlaySource source);

// Appends the marks of both sources to the list (none without a source).
void EmitToolOverlay(VoxelList& list, const Player& snapshot);

// Appends the bytes of the marks the source gives now: the idle pass
// compares them, so a tool switched on or off (a mirror plane, a paste
// turned) is drawn even when nothing else changed.
void AppendToolOverlayBytes(std::vector<unsigned char>& out, const Player& snapshot);
