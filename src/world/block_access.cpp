#include "world/block_access.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/component.h"
#include "defs/options.h"
#include "world/cube_walk.h"
#include "world/graphic_block.h"
#include "world/light_batch.h"
#include "world/light_reach.h"
#include "world/lighting.h"
#include "world/ship.h"
#include "world/star_light.h"
#include "world/visibility.h"
#include "world/world_changes.h"

namespace {

// Component code of the blocks the Rmv count follows.
constexpr uint16_t kRemovableCode = 9;

// Read under WorldLock by whichever thread changes a block.
std::atomic<BlockChangeObserver> ChangeObserver{nullptr};

// Loads the pointer once, so that the null test and the call see the same observer even if
// SetBlockChangeObserver swaps it in between.
void TellObserver(const Ship& ship, int x, int y, int z) {
    const BlockChangeObserver observer = ChangeObserver.load(std::memory_order_relaxed);
    if (observer != nullptr) observer(ship, x, y, z);
}

// Takes the whole record from templ, then overrides what a template must not decide. TempUnstable
// is cleared because only MarkTempUnstable raises the Temp count: a bit copied from templ would
// make it return early and leave the block uncounted.
void Register(Ship& ship, const TreeIndex& index, Block& block, const Block& templ) {
    NoteWorldChange();
    block = templ;
    block.Spare = 0;
    SetBlockTempUnstable(block, false);
    block.Temperature = PlacedTemperature;
    // An empty template is written but not counted; Unregister makes the same test, so the two
    // stay mirror images.
    if (BlockState(block) == BlockEmpty) return;
    if (IsAnimatedComponent(block.Component)) CountUp(ship, index, KindAnim);
    if (IsRemovableComponent(block.Component)) CountUp(ship, index, KindRmv);
    // Keeps the Dmg count equal to the damaged blocks, so that removing one
    // later gives back exactly what it added.
    if (BlockState(block) == BlockDamaged) CountUp(ship, index, KindDmg);
}

// Must run before the record is overwritten, since Component and State tell which counts to lower.
// It leaves the record itself alone apart from the TempUnstable bit.
void Unregister(Ship& ship, const TreeIndex& index, Block& block) {
    NoteWorldChange();
    {
        // ClearTempUnstable needs this lock. It runs before the empty test, so a flag left on an
        // empty cell gives its count back too.
        std::lock_guard<std::mutex> lock(ActiveListLock);
        ClearTempUnstable(ship, index);
    }
    if (BlockState(block) == BlockEmpty) return;
    if (IsAnimatedComponent(block.Component)) CountDown(ship, index, KindAnim);
    if (IsRemovableComponent(block.Component)) CountDown(ship, index, KindRmv);
    if (BlockState(block) == BlockDamaged) CountDown(ship, index, KindDmg);
}

// Allocates the levels down to the block; unregisters an old block there.
// Answers the block, or null after "Unable to allocate block".
Block* PrepareCell(Ship& ship, const TreeIndex& index, TreePath& path) {
    // From LookupEmpty upwards the chunk exists and path.Cell is valid, whether or not the cell is
    // filled.
    if (LocateInTree(ship, index, path) >= LookupEmpty) {
        Unregister(ship, index, *path.Cell);
        // A chunk can exist without its graphic array, which PlaceBlockLocked indexes right after
        // this call.
        if (path.Chunk->Graphics != nullptr || EnsureChunk(ship, index)) return path.Cell;
    } else if (EnsureChunk(ship, index)) {
        // The first lookup stopped above the chunk, so the path is walked again now that the
        // levels exist.
        LocateInTree(ship, index, path);
        return path.Cell;
    }
    LogError("Unable to allocate block");
    return nullptr;
}

// Integer division rounds down to the low corner of each level. For x = 5237 the mega chunk gets
// 5000, the super chunk 5200, the chunk 5230, and the block itself keeps 5237.
void WriteBases(const TreePath& path, int x, int y, int z, GraphicBlock& graphic) {
    graphic.PosX = static_cast<int16_t>(x);
    graphic.PosY = static_cast<int16_t>(y);
    graphic.PosZ = static_cast<int16_t>(z);
    path.Mega->BaseX = static_cast<int16_t>(x / 1000 * 1000);
    path.Mega->BaseY = static_cast<int16_t>(y / 1000 * 1000);
    path.Mega->BaseZ = static_cast<int16_t>(z / 1000 * 1000);
    path.Super->BaseX = static_cast<int16_t>(x / 100 * 100);
    path.Super->BaseY = static_cast<int16_t>(y / 100 * 100);
    path.Super->BaseZ = static_cast<int16_t>(z / 100 * 100);
    path.Chunk->BaseX = static_cast<int16_t>(x / 10 * 10);
    path.Chunk->BaseY = static_cast<int16_t>(y / 10 * 10);
    path.Chunk->BaseZ = static_cast<int16_t>(z / 10 * 10);
}

// A fresh, empty light list under a new id; a damage mask of an overwritten
// block goes too.
void RestartSideData(Ship& ship, GraphicBlock& graphic) {
    // Lights is released with free and Damage with delete; the two must not be mixed. Both accept
    // null, so a cell that never had side data passes through unharmed.
    std::free(graphic.Lights);
    graphic.Lights = nullptr;
    graphic.LightCount = 0;
    graphic.LightId = ++ship.NextLightId;
    delete graphic.Damage;
    graphic.Damage = nullptr;
}

// Calls visit(i, j, k, colour) for every light source within the lighting
// radius of (x, y, z), other than one at (x, y, z) itself.
template <typename Visit>
void ForEachLightAround(Ship& ship, int x, int y, int z, Visit visit) {
    // Neighbouring blocks mostly share their component: remember the last one.
    int lastComponent = -1;
    // Component is an unsigned 16-bit row, so -1 matches none and the first block in range fills
    // this before it is read. The cache is keyed by component alone.
    uint8_t colour[3] = {0, 0, 0};
    ForEachCellInCube(ship, x, y, z, [&](int i, int j, int k, ChunkSlot& chunk, int b) {
        const Block& block = chunk.Blocks[b];
        int dx = x - i, dy = y - j, dz = z - k;
        // The limit is on the squared distance: an offset of (15, 5, 2) gives 254 and counts, (16,
        // 0, 0) gives 256 and does not. No axis offset therefore exceeds 15.
        if (BlockState(block) == BlockEmpty || dx * dx + dy * dy + dz * dz > 255) return;
        if (dx == 0 && dy == 0 && dz == 0) return;
        if (block.Component != lastComponent) {
            lastComponent = block.Component;
            LightColourOf(block, colour);
        }
        if (colour[0] != 0 || colour[1] != 0 || colour[2] != 0) visit(i, j, k, colour);
    });
}

// Lets the lights around a changed cell see it: without ExperimentalLight the
// new block only gathers their entries; with it every light is brought up to
// date where its view passes the changed cell.
void RelightAround(Ship& ship, int x, int y, int z) {
    if (GameOptions.experimentalLight == 0) {
        ForEachLightAround(ship, x, y, z, [&](int i, int j, int k, const uint8_t colour[3]) {
            // The offset points from the changed cell to the light: a light at x = 5003 seen from
            // x = 5000 is stored as 3. The radius keeps offsets within 15 either way, so they fit
            // int8_t.
            LightEntry entry{static_cast<int8_t>(i - x),
                             static_cast<int8_t>(j - y),
                             static_cast<int8_t>(k - z),
                             colour[0],
                             colour[1],
                             colour[2],
                             0};
            AddLightEntry(ship, entry, x, y, z);
        });
        return;
    }
    // The walks are gathered first: a walk must not run inside the scan.
    std::vector<std::array<int, 3>> sources;
    // Runs parallel to sources, one entry per light. Colours are copied because the scan reuses a
    // single array for all its visits.
    std::vector<std::array<uint8_t, 3>> colours;
    ForEachLightAround(ship, x, y, z, [&](int i, int j, int k, const uint8_t colour[3]) {
        sources.push_back({i, j, k});
        colours.push_back({colour[0], colour[1], colour[2]});
    });
    for (size_t l = 0; l < sources.size(); ++l) {
        // Here the offset runs the other way, from the light to the changed cell: light 5003 and
        // cell 5000 give -3.
        const int changed[3] = {x - sources[l][0], y - sources[l][1], z - sources[l][2]};
        RecastShadowedLight(ship, sources[l].data(), colours[l].data(), changed);
    }
}

// Casts the light of a new light source, then lets the lights around it
// see the new block.
void LightNewBlock(Ship& ship, const Block& block, int x, int y, int z) {
    uint8_t colour[3];
    LightColourOf(block, colour);
    // An empty template casts nothing. The block's own light is cast here because RelightAround
    // skips the centre cell.
    if (BlockState(block) != BlockEmpty && (colour[0] != 0 || colour[1] != 0 || colour[2] != 0))
        CastLight(ship, x, y, z, colour);
    RelightAround(ship, x, y, z);
}

// The twelve blocks at distance 1 and 2 along the axes; cells outside the
// ship are skipped.
void UpdateVisibilityAround(Ship& ship, int x, int y, int z) {
    // The changed cell itself is not among these offsets; only its neighbours are updated.
    static constexpr int kOffsets[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int distance = 1; distance <= 2; ++distance)
        for (const auto& o : kOffsets) {
            int nx = x + o[0] * distance, ny = y + o[1] * distance, nz = z + o[2] * distance;
            if (ValidCoordinate(nx, ny, nz)) UpdateVisibility(ship, nx, ny, nz);
        }
}

}  // namespace

// The summary follows placements between its full recounts: one block more,
// and the box grown to hold it (removals leave the box as it was).
static void CountPlacedBlock(Ship& ship, int x, int y, int z) {
    ShipSummary* s = ship.Summary;
    if (s == nullptr) return;
    ++s->BlockCount;
    const uint16_t cell[3] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z)};
    uint16_t* mins[3] = {&s->MinX, &s->MinY, &s->MinZ};
    uint16_t* maxs[3] = {&s->MaxX, &s->MaxY, &s->MaxZ};
    uint16_t* sizes[3] = {&s->SizeX, &s->SizeY, &s->SizeZ};
    for (int axis = 0; axis < 3; ++axis) {
        // The first block restarts the box, as bounds left from removed blocks may still stand.
        // Placing x = 4998 and then 5003 gives a size of 1, then 6.
        if (s->BlockCount == 1) *mins[axis] = *maxs[axis] = cell[axis];
        *mins[axis] = std::min(*mins[axis], cell[axis]);
        *maxs[axis] = std::max(*maxs[axis], cell[axis]);
        *sizes[axis] = static_cast<uint16_t>(*maxs[axis] - *mins[axis] + 1);
    }
}

// A row counts by its own keyword, or because the row after it is an "animation" variant with a
// negative variantOffset. The second case catches a row that starts such a series without carrying
// the keyword.
bool IsAnimatedComponent(int component) {
    const ComponentDef& row = ComponentRow(component);
    if (std::strcmp(row.keyword, "singleanim") == 0 || std::strcmp(row.keyword, "animation") == 0) return true;
    const ComponentDef& next = ComponentRow(component + 1);
    return next.variantOffset < 0 && std::strcmp(next.keyword, "animation") == 0;
}

bool IsRemovableComponent(int component) { return ComponentRow(component).code == kRemovableCode; }

// There is one slot: a new observer replaces the last. A change that has already loaded the old
// pointer may still call it.
void SetBlockChangeObserver(BlockChangeObserver observer) { ChangeObserver = observer; }

int PlaceBlock(Ship& ship, const Block& templ, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return LogError("Block place attempt outside bounds");
    std::lock_guard<std::mutex> lock(WorldLock);
    return PlaceBlockLocked(ship, templ, x, y, z);
}

int PlaceBlockLocked(Ship& ship, const Block& templ, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return LogError("Block place attempt outside bounds");
    TellObserver(ship, x, y, z);
    TreeIndex index = SplitCoordinate(x, y, z);
    TreePath path;
    const bool existed = LocateInTree(ship, index, path) == LookupFound;
    bool wasLight = existed && IsLightSource(*path.Cell);
    Block* block = PrepareCell(ship, index, path);
    if (block == nullptr) return 0;
    if (!existed) CountPlacedBlock(ship, x, y, z);
    bool batched = LightBatchOpen();
    if (batched) {
        NoteLightChange(ship, x, y, z);
    } else if (wasLight) {
        UncastLight(ship, x, y, z);
    }
    GraphicBlock& graphic = path.Chunk->Graphics[index.Block];
    WriteBases(path, x, y, z, graphic);
    Register(ship, index, *block, templ);
    MarkCubeForRebuild(ship, x, y, z);
    {
        std::lock_guard<std::mutex> lock(ActiveListLock);
        MarkTempUnstable(ship, index);
    }
    RestartSideData(ship, graphic);
    if (!batched) {
        LightNewBlock(ship, *block, x, y, z);
        FollowStarAround(ship, x, y, z);
    }
    UpdateVisibilityAround(ship, x, y, z);
    return 1;
}

bool RemoveBlock(Ship& ship, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return LogError("Block place attempt outside bounds"), false;
    std::lock_guard<std::mutex> lock(WorldLock);
    return RemoveBlockLocked(ship, x, y, z);
}

bool RemoveBlockLocked(Ship& ship, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return LogError("Block place attempt outside bounds"), false;
    TreeIndex index = SplitCoordinate(x, y, z);
    TreePath path;
    if (LocateInTree(ship, index, path) != LookupFound) return false;
    TellObserver(ship, x, y, z);
    Block& block = *path.Cell;
    GraphicBlock* graphic = path.Chunk->Graphics != nullptr ? &path.Chunk->Graphics[index.Block] : nullptr;
    // Counts first, while the record still says what the block was.
    Unregister(ship, index, block);
    if (ship.Summary != nullptr && ship.Summary->BlockCount > 0) --ship.Summary->BlockCount;
    if (LightBatchOpen()) {
        NoteLightChange(ship, x, y, z);
    } else {
        if (IsLightSource(block)) UncastLight(ship, x, y, z);
        // The cell no longer shadows the lights around it.
        SetBlockState(block, BlockEmpty);
        if (GameOptions.experimentalLight != 0) RelightAround(ship, x, y, z);
        FollowStarAround(ship, x, y, z);
    }
    SetBlockState(block, BlockEmpty);
    SetBlockFacing(block, 0);
    block.Material = 0;
    block.Component = 0;
    if (graphic != nullptr) {
        delete graphic->Damage;
        graphic->Damage = nullptr;
        std::free(graphic->Lights);
        graphic->Lights = nullptr;
        graphic->LightCount = 0;
    }
    UpdateVisibilityAround(ship, x, y, z);
    MarkCubeForRebuild(ship, x, y, z);
    if (graphic != nullptr) FreeMeshCaches(*graphic);
    return true;
}

int PlaceBlockAt(Ship& ship, const Block& templ, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return LogError("Block place attempt outside bounds");
    return PlaceBlockByIndex(ship, templ, SplitCoordinate(x, y, z));
}

// Leaves the summary, lights, visibility and the Temp flag alone. Replacing an existing cell
// reaches Unregister, which locks ActiveListLock, so the caller must not already hold it.
int PlaceBlockByIndex(Ship& ship, const Block& templ, const TreeIndex& index) {
    if (index.Mega >= TreeFanOut || index.Super >= TreeFanOut || index.Chunk >= TreeFanOut || index.Block >= TreeFanOut)
        return LogError("Block place attempt outside bounds");
    TreePath path;
    Block* block = PrepareCell(ship, index, path);
    if (block == nullptr) return 0;
    Register(ship, index, *block, templ);
    return 1;
}

void MarkTempUnstable(Ship& ship, const TreeIndex& index) {
    TreePath path;
    // Testing the flag makes repeated calls harmless: the Temp count moves once per change of the
    // bit. ClearTempUnstable keeps the same rule in reverse.
    if (LocateInTree(ship, index, path) < LookupEmpty || BlockTempUnstable(*path.Cell)) return;
    SetBlockTempUnstable(*path.Cell, true);
    CountUp(ship, index, KindTemp);
}

void ClearTempUnstable(Ship& ship, const TreeIndex& index) {
    TreePath path;
    if (LocateInTree(ship, index, path) < LookupEmpty || !BlockTempUnstable(*path.Cell)) return;
    SetBlockTempUnstable(*path.Cell, false);
    CountDown(ship, index, KindTemp);
}
