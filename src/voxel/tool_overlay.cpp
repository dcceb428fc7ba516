#include "voxel/tool_overlay.h"

#include <atomic>

#include "voxel/voxel_emit.h"
#include "voxel/voxel_list.h"

namespace {

std::atomic<ToolOverlaySource> Source{nullptr};
// Kept between passes, so a pass allocates nothing once it has grown.
std::vector<OverlayVoxel> Marks;

// The source's marks for the snapshot in Marks; false without a source.
bool GatherMarks(const Player& snapshot) {
    Marks.clear();
    const ToolOverlaySource source = Source;
    if (source == nullptr) return false;
    source(snapshot, Marks);
    return true;
}

}  // namespace

void SetToolOverlaySource(ToolOverlaySource source) { Source = source; }

void EmitToolOverlay(VoxelList& list, const Player& snapshot) {
    if (!GatherMarks(snapshot) || Marks.empty()) return;
    const int room = MakeRoom(list, static_cast<int>(Marks.size()));
    for (int i = 0; i < room; ++i) {
        const OverlayVoxel& mark = Marks[i];
        PutVoxel(list, mark.x, mark.y, mark.z, mark.size, mark.colour);
    }
}

void AppendToolOverlayBytes(std::vector<unsigned char>& out, const Player& snapshot) {
    if (!GatherMarks(snapshot)) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(Marks.data());
    out.insert(out.end(), bytes, bytes + Marks.size() * sizeof(OverlayVoxel));
}
