#include "voxel/tool_overlay.h"

#include <atomic>

#include "voxel/voxel_emit.h"
#include "voxel/voxel_list.h"

namespace {

std::atomic<ToolOverlaySource> Source{nullptr};
std::atomic<ToolOverlaySource> Figures{nullptr};
// Kept between passes, so a pass allocates nothing once it has grown.
std::vector<OverlayVoxel> Marks;

// The marks of both sources for the snapshot in Marks.
void GatherMarks(const Player& snapshot) {
    Marks.clear();
    for (const ToolOverlaySource source : {Source.load(), Figures.load()}) {
        std::vector<OverlayVoxel> more;
        if (source != nullptr) source(snapshot, more);
        Marks.insert(Marks.end(), more.begin(), more.end());
    }
}

}  // namespace

void SetToolOverlaySource(ToolOverlaySource source) { Source = source; }

void SetFigureOverlaySource(ToolOverlaySource source) { Figures = source; }

void EmitToolOverlay(VoxelList& list, const Player& snapshot) {
    GatherMarks(snapshot);
    if (Marks.empty()) return;
    const int room = MakeRoom(list, static_cast<int>(Marks.size()));
    for (int i = 0; i < room; ++i) {
        const OverlayVoxel& mark = Marks[i];
        PutVoxel(list, mark.x, mark.y, mark.z, mark.size, mark.colour);
    }
}

void AppendToolOverlayBytes(std::vector<unsigned char>& out, const Player& snapshot) {
    GatherMarks(snapshot);
    const auto* bytes = reinterpret_cast<const unsigned char*>(Marks.data());
    out.insert(out.end(), bytes, bytes + Marks.size() * sizeof(OverlayVoxel));
}
