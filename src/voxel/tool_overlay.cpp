/*
 * Asks the registered source for its marks each pass and copies them into the voxel list, as far
 * as there is room.
 */
#include "voxel/tool_overlay.h"

#include <atomic>

#include "voxel/voxel_emit.h"
#include "voxel/voxel_list.h"

namespace {

std::atomic<ToolOverlaySource> Source{nullptr};
// Kept between passes, so a pass allocates nothing once it has grown.
std::vector<OverlayVoxel> Marks;

}  // namespace

void SetToolOverlaySource(ToolOverlaySource source) { Source = source; }

void EmitToolOverlay(VoxelList& list, const Player& snapshot) {
    // Loaded once, so the null test and the call see the same pointer even if the source is
    // changed meanwhile.
    const ToolOverlaySource source = Source;
    if (source == nullptr) return;
    Marks.clear();
    source(snapshot, Marks);
    if (Marks.empty()) return;
    const int room = MakeRoom(list, static_cast<int>(Marks.size()));
    for (int i = 0; i < room; ++i) {
        const OverlayVoxel& mark = Marks[i];
        PutVoxel(list, mark.x, mark.y, mark.z, mark.size, mark.colour);
    }
}
