#include "voxel/face_emit.h"

#include <algorithm>

#include "voxel/voxel_emit.h"
#include "voxel/voxel_list.h"
#include "world/graphic_block.h"

namespace {

constexpr int kMeshLevelOfFace[FaceLevelCount] = {MeshFineOpaque, MeshMedium, MeshCoarse};
constexpr float kCellBlocks[FaceLevelCount] = {1.0f / 16.0f, 2.0f / 16.0f, 4.0f / 16.0f};

// A rectangle on a plane across the axis of direction d, from (u0, v0) to
// (u1, v1) on the two other axes, w by h cells.
struct Rectangle {
    float plane, u0, u1, v0, v1;
    uint8_t w, h;
};

// The four corners of one quad, counter-clockwise seen from where it faces.
void PutRectangle(FaceVertex* out, const Rectangle& r, int d, uint32_t texel) {
    const int axis = d / 2, ua = (axis + 1) % 3, va = (axis + 2) % 3;
    // (u, v, axis) is a cyclic order of (x, y, z), so u0v0, u1v0, u1v1, u0v1
    // turns counter-clockwise around +axis.
    const uint8_t us[4] = {0, r.w, r.w, 0};
    const uint8_t vs[4] = {0, 0, r.h, r.h};
    for (int k = 0; k < 4; ++k) {
        const int c = d % 2 == 0 ? k : (4 - k) % 4;
        float p[3];
        p[axis] = r.plane;
        p[ua] = us[c] != 0 ? r.u1 : r.u0;
        p[va] = vs[c] != 0 ? r.v1 : r.v0;
        out[k] = FaceVertex{p[0], p[1], p[2], texel, us[c], vs[c], r.w, r.h, static_cast<uint8_t>(d), {}};
    }
}

void PutQuad(FaceVertex* out, const FaceQuad& q, int d, float cell, const float corner[3], uint32_t texel) {
    const int axis = d / 2, ua = (axis + 1) % 3, va = (axis + 2) % 3;
    const float plane = corner[axis] + (q.Layer + (d % 2 == 0 ? 1 : 0)) * cell;
    const float u0 = corner[ua] + q.U * cell, v0 = corner[va] + q.V * cell;
    PutRectangle(out, Rectangle{plane, u0, u0 + q.W * cell, v0, v0 + q.H * cell, q.W, q.H}, d, texel);
}

void PutDirection(FaceList& faces, const FaceMesh& mesh, int d, float cell, const float corner[3]) {
    const int firstQuad = mesh.QuadStart[d], quads = mesh.QuadStart[d + 1] - firstQuad;
    if (quads == 0 || faces.Quads() + quads > kMaxFaceQuads) return;
    const int firstTexel = mesh.TexelStart[d];
    // Quad texel indexes count from the start of the mesh; this shifts them to the list and must
    // be taken before the insert. The unsigned difference may wrap and wraps back when added: with
    // 10 texels listed and firstTexel 50, a q.Texel of 50 yields 10.
    const uint32_t texelBase = static_cast<uint32_t>(faces.texels.size()) - firstTexel;
    faces.texels.insert(faces.texels.end(), mesh.Texels + firstTexel, mesh.Texels + mesh.TexelStart[d + 1]);
    const size_t at = faces.vertices.size();
    faces.vertices.resize(at + 4 * static_cast<size_t>(quads));
    FaceVertex* out = faces.vertices.data() + at;
    for (int i = 0; i < quads; ++i) {
        const FaceQuad& q = mesh.Quads[firstQuad + i];
        PutQuad(out + 4 * i, q, d, cell, corner, texelBase + q.Texel);
    }
}

// Cells along a side at each level, and the most cells one quad spans.
constexpr int kSideCells[FaceLevelCount] = {16, 8, 4};
constexpr size_t kMostCellsAcross = 255;
// FlatSide keys: the level, the direction, then the block coordinates along
// the direction's axis (the plane), its v axis (the row) and its u axis.
constexpr int kLevelShift = 51, kDirectionShift = 48;

bool WholeFlatSide(const FaceMesh& mesh, int level, int d) {
    if (mesh.QuadStart[d + 1] - mesh.QuadStart[d] != 1) return false;
    const FaceQuad& q = mesh.Quads[mesh.QuadStart[d]];
    const int side = kSideCells[level];
    return q.U == 0 && q.V == 0 && q.W == side && q.H == side && q.Layer == (d % 2 == 0 ? side - 1 : 0);
}

uint64_t FlatSideKey(int level, int d, const GraphicBlock* frame) {
    const uint16_t at[3] = {static_cast<uint16_t>(frame->PosX), static_cast<uint16_t>(frame->PosY),
                            static_cast<uint16_t>(frame->PosZ)};
    const int axis = d / 2;
    return static_cast<uint64_t>(level) << kLevelShift | static_cast<uint64_t>(d) << kDirectionShift |
           static_cast<uint64_t>(at[axis]) << 32 | static_cast<uint64_t>(at[(axis + 2) % 3]) << 16 | at[(axis + 1) % 3];
}

// One quad over count held sides in a row, its texels row by row across them.
void PutRow(FaceList& faces, const FlatSide* row, int count) {
    const uint64_t key = row[0].key;
    const int level = static_cast<int>(key >> kLevelShift), d = static_cast<int>(key >> kDirectionShift) & 7;
    const int side = kSideCells[level];
    const float plane = static_cast<float>((key >> 32) & 0xffff) + (d % 2 == 0 ? 1.0f : 0.0f);
    const float u0 = static_cast<float>(key & 0xffff), v0 = static_cast<float>((key >> 16) & 0xffff);
    const uint32_t texel = static_cast<uint32_t>(faces.texels.size());
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < count; ++i) {
            faces.texels.insert(faces.texels.end(), row[i].texels + j * side, row[i].texels + (j + 1) * side);
        }
    }
    faces.vertices.resize(faces.vertices.size() + 4);
    const Rectangle r{
        plane, u0, u0 + count, v0, v0 + 1.0f, static_cast<uint8_t>(count * side), static_cast<uint8_t>(side)};
    PutRectangle(faces.vertices.data() + faces.vertices.size() - 4, r, d, texel);
}

}  // namespace

// Tests the whole block rather than each layer, so a viewer within its span on the axis gets both
// directions: with corner 5, a viewer at 5.5 passes both, one at 4 only the negative.
bool FacesViewer(int d, const float corner[3], const float viewer[3]) {
    const int axis = d / 2;
    return d % 2 == 0 ? viewer[axis] > corner[axis] : viewer[axis] < corner[axis] + 1.0f;
}

bool EmitWholeBlockFaces(GraphicBlock* graphic, VoxelList& list, const Block& block, const Ship& ship,
                         const float viewer[3]) {
    if (graphic == nullptr) return false;
    const GraphicBlock* frame = WholeBlockFrame(graphic, block, ship);
    // Without caches nothing is known of the neighbours: every side counts.
    const uint8_t open = graphic->Mesh != nullptr ? graphic->Mesh->OpenSides : 0x3f;
    const float corner[3] = {static_cast<float>(frame->PosX), static_cast<float>(frame->PosY),
                             static_cast<float>(frame->PosZ)};
    FaceList& faces = list.producedFaces;
    const uint32_t texel = static_cast<uint32_t>(faces.texels.size());
    bool any = false;
    for (int d = 0; d < FaceDirectionCount; ++d) {
        if (!(open & (1u << d)) || !FacesViewer(d, corner, viewer) || faces.Quads() >= kMaxFaceQuads) continue;
        const int axis = d / 2, ua = (axis + 1) % 3, va = (axis + 2) % 3;
        const float plane = corner[axis] + (d % 2 == 0 ? 1.0f - kWholeInset : kWholeInset);
        const Rectangle r{plane,
                          corner[ua] + kWholeInset,
                          corner[ua] + 1.0f - kWholeInset,
                          corner[va] + kWholeInset,
                          corner[va] + 1.0f - kWholeInset,
                          1,
                          1};
        faces.vertices.resize(faces.vertices.size() + 4);
        PutRectangle(faces.vertices.data() + faces.vertices.size() - 4, r, d, texel);
        any = true;
    }
    if (any) faces.texels.push_back(CacheColour{frame->LitColour[0], frame->LitColour[1], frame->LitColour[2], 255});
    return true;
}

bool EmitFaces(GraphicBlock* graphic, VoxelList& list, int level, const float viewer[3], FlatSides* held) {
    GraphicBlock* frame = WalkFrames(graphic, kMeshLevelOfFace[level]);
    if (frame == nullptr) return false;
    // A preview's cache has no faces: all of it is translucent.
    const FaceMesh& mesh = frame->Mesh->Faces[level];
    if (mesh.Quads == nullptr) return true;
    const float corner[3] = {static_cast<float>(frame->PosX), static_cast<float>(frame->PosY),
                             static_cast<float>(frame->PosZ)};
    for (int d = 0; d < FaceDirectionCount; ++d) {
        if (!FacesViewer(d, corner, viewer)) continue;
        if (held != nullptr && WholeFlatSide(mesh, level, d)) {
            held->push_back(FlatSide{FlatSideKey(level, d, frame), mesh.Texels + mesh.TexelStart[d]});
        } else {
            PutDirection(list.producedFaces, mesh, d, kCellBlocks[level], corner);
        }
    }
    return true;
}

void EmitFlatSides(FlatSides& held, VoxelList& list) {
    std::sort(held.begin(), held.end(), [](const FlatSide& a, const FlatSide& b) { return a.key < b.key; });
    FaceList& faces = list.producedFaces;
    for (size_t first = 0; first < held.size();) {
        const int level = static_cast<int>(held[first].key >> kLevelShift);
        const size_t most = kMostCellsAcross / kSideCells[level];
        size_t end = first + 1;
        while (end < held.size() && end - first < most && held[end].key == held[end - 1].key + 1) ++end;
        if (faces.Quads() < kMaxFaceQuads) PutRow(faces, held.data() + first, static_cast<int>(end - first));
        first = end;
    }
    held.clear();
}
