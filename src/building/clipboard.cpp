#include "building/clipboard.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "building/symmetry.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/helpers.h"
#include "core/locks.h"
#include "core/platform.h"
#include "io/ship_file.h"
#include "io/ship_save_name.h"
#include "player/player.h"
#include "world/block_access.h"
#include "world/light_batch.h"
#include "world/ship.h"

PasteTool Paste{};
Clipboard Copied{};

std::string BlueprintPath(const char* name) { return Paths.blueprints + "/" + name + kShipFileExtension; }

namespace {

// Blueprint blocks sit around the middle of the tree, away from its edges.
constexpr int kBlueprintBase = 5000;

Cell CellOf(const uint16_t cell[3]) { return Cell{cell[0], cell[1], cell[2]}; }

// A ship of its own for a blueprint's blocks, freed by the caller.
bool StartScratchShip(Ship& ship) {
    InitShip(ship);
    return CreateRoot(ship);
}

}  // namespace

void SetClipboard(const Clipboard& clip) {
    std::lock_guard<std::mutex> hold(ToolLock);
    Copied = clip;
}

Clipboard ClipboardNow() {
    std::lock_guard<std::mutex> hold(ToolLock);
    return Copied;
}

void ResetPasteTool() {
    std::lock_guard<std::mutex> hold(ToolLock);
    Paste = PasteTool{};
    Copied = Clipboard{};
}

Clipboard CopyBox(const Ship& ship, Cell from, Cell to) {
    const Cell lo{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)};
    const Cell hi{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)};
    Clipboard clip{{}, {hi.x - lo.x + 1, hi.y - lo.y + 1, hi.z - lo.z + 1}};
    for (int x = lo.x; x <= hi.x; ++x)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int z = lo.z; z <= hi.z; ++z) {
                const CellState state = ReadCellState(ship, x, y, z);
                if ((state.flags & 0x03) != BlockEmpty) clip.blocks.push_back({x - lo.x, y - lo.y, z - lo.z, state});
            }
    return clip;
}

Clipboard TurnClipboard(const Clipboard& clip) {
    Clipboard turned{{}, {clip.size[2], clip.size[1], clip.size[0]}};
    turned.blocks.reserve(clip.blocks.size());
    for (const ClipBlock& block : clip.blocks) {
        ClipBlock t{clip.size[2] - 1 - block.dz, block.dy, block.dx, block.state};
        uint8_t facing = (block.state.flags >> 2) & 7, rotation = (block.state.flags >> 5) & 3;
        ReorientBlock(block.state.component, kQuarterTurnY, facing, rotation);
        t.state.flags = static_cast<uint8_t>((block.state.flags & 0x03) | facing << 2 | rotation << 5);
        turned.blocks.push_back(t);
    }
    return turned;
}

Clipboard MirrorClipboard(const Clipboard& clip, int flipMask) {
    Clipboard mirrored{{}, {clip.size[0], clip.size[1], clip.size[2]}};
    mirrored.blocks.reserve(clip.blocks.size());
    for (const ClipBlock& block : clip.blocks) {
        ClipBlock m = block;
        if (flipMask & 1) m.dx = clip.size[0] - 1 - block.dx;
        if (flipMask & 2) m.dy = clip.size[1] - 1 - block.dy;
        if (flipMask & 4) m.dz = clip.size[2] - 1 - block.dz;
        uint8_t facing = (block.state.flags >> 2) & 7, rotation = (block.state.flags >> 5) & 3;
        ReorientBlock(block.state.component, flipMask, facing, rotation);
        m.state.flags = static_cast<uint8_t>((block.state.flags & 0x03) | facing << 2 | rotation << 5);
        mirrored.blocks.push_back(m);
    }
    return mirrored;
}

int PasteClipboard(Ship& ship, uint16_t shipIndex, const Clipboard& clip, Cell origin) {
    int written = 0;
    BeginLightBatch();
    BeginEditStep(shipIndex);
    {
        std::lock_guard<std::mutex> lock(WorldLock);
        for (const ClipBlock& block : clip.blocks) {
            const int x = origin.x + block.dx, y = origin.y + block.dy, z = origin.z + block.dz;
            if (!ValidCoordinate(x, y, z)) continue;
            WriteCellStateLocked(ship, x, y, z, block.state);
            ++written;
        }
    }
    EndEditStep();
    EndLightBatch();
    return written;
}

bool PasteOrigin(const Player& snapshot, Cell& origin) {
    if ((snapshot.aimFlags[1] & AimInvalidBit) || snapshot.placeCell[0] == 0) return false;
    origin = CellOf(snapshot.placeCell);
    return true;
}

bool SaveBlueprint(const Clipboard& clip, const char* name) {
    if (!PlainSaveName(name)) return false;
    if (!PlatformMakeDirectory(Paths.blueprints.c_str())) return LogWarning("Unable to make the blueprints folder");
    Ship ship;
    if (!StartScratchShip(ship)) return LogError("Unable to allocate a blueprint");
    for (const ClipBlock& block : clip.blocks) {
        Block record{};
        record.Flags = block.state.flags;
        record.Material = block.state.material;
        record.Component = block.state.component;
        PlaceBlockAt(ship, record, kBlueprintBase + block.dx, kBlueprintBase + block.dy, kBlueprintBase + block.dz);
    }
    delete[] ship.Name;
    ship.Name = CopyString(name);
    const bool saved = SaveShipFile(ship, BlueprintPath(name).c_str());
    FreeShip(ship);
    return saved;
}

bool LoadBlueprint(const char* name, Clipboard& out) {
    if (!PlainSaveName(name)) return false;
    Ship ship;
    if (!StartScratchShip(ship)) return LogError("Unable to allocate a blueprint");
    bool loaded = LoadShipFile(ship, BlueprintPath(name).c_str());
    if (!loaded) LogWarning("Unable to read the blueprint");
    std::vector<std::pair<Cell, CellState>> cells;
    ForEachBlock(ship, [&](const TreeIndex& index, const Block& block, const GraphicBlock*) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        cells.push_back(
            {Cell{x, y, z}, CellState{static_cast<uint8_t>(block.Flags & 0x7f), block.Material, block.Component}});
    });
    FreeShip(ship);
    if (!loaded) return false;
    Cell lo{ShipSpan, ShipSpan, ShipSpan}, hi{0, 0, 0};
    for (const auto& [cell, state] : cells) {
        lo = Cell{std::min(lo.x, cell.x), std::min(lo.y, cell.y), std::min(lo.z, cell.z)};
        hi = Cell{std::max(hi.x, cell.x), std::max(hi.y, cell.y), std::max(hi.z, cell.z)};
    }
    out = Clipboard{{}, {1, 1, 1}};
    if (cells.empty()) return true;
    out.size[0] = hi.x - lo.x + 1, out.size[1] = hi.y - lo.y + 1, out.size[2] = hi.z - lo.z + 1;
    for (const auto& [cell, state] : cells) out.blocks.push_back({cell.x - lo.x, cell.y - lo.y, cell.z - lo.z, state});
    return true;
}

std::vector<std::string> ListBlueprints() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Paths.blueprints, error)) {
        const std::filesystem::path& path = entry.path();
        if (entry.is_regular_file(error) && path.extension() == kShipFileExtension)
            names.push_back(path.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FreeBlueprintName() {
    const std::vector<std::string> taken = ListBlueprints();
    for (int n = 1;; ++n) {
        std::string name = "Blueprint " + std::to_string(n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
    }
}

void StartSelection(const Player& player) {
    if (player.aimFlags[1] & AimInvalidBit) return;
    std::lock_guard<std::mutex> hold(ToolLock);
    Paste.selecting = true;
    Paste.selectStart = CellOf(player.hitCell);
}

bool FinishSelection(const Player& player) {
    std::lock_guard<std::mutex> hold(ToolLock);
    if (!Paste.selecting) return false;
    Paste.selecting = false;
    const Cell end = (player.aimFlags[1] & AimInvalidBit) ? Paste.selectStart : CellOf(player.hitCell);
    const Cell start = Paste.selectStart;
    Paste.selectLo = Cell{std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z)};
    Paste.selectHi = Cell{std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z)};
    Paste.selected = true;
    return true;
}

bool CopySelection(const Ship& ship) {
    std::lock_guard<std::mutex> hold(ToolLock);
    if (!Paste.selected) return false;
    Copied = CopyBox(ship, Paste.selectLo, Paste.selectHi);
    Paste.selected = false;
    return true;
}

void SetPasting(bool on) {
    std::lock_guard<std::mutex> hold(ToolLock);
    Paste.pasting = on && !Copied.blocks.empty();
}

bool Pasting() {
    std::lock_guard<std::mutex> hold(ToolLock);
    return Paste.pasting;
}

void TurnPaste() {
    std::lock_guard<std::mutex> hold(ToolLock);
    Copied = TurnClipboard(Copied);
}

int PasteMirrored(Ship& ship, uint16_t shipIndex, const Clipboard& clip, Cell origin) {
    // The copy and its mirror images are one step.
    Cell images[8];
    int masks[8];
    const int count = MirrorImages(MirrorPlanesNow(), origin, clip.size, images, masks);
    BeginEditStep(shipIndex);
    int written = PasteClipboard(ship, shipIndex, clip, origin);
    for (int i = 1; i < count; ++i) PasteClipboard(ship, shipIndex, MirrorClipboard(clip, masks[i]), images[i]);
    EndEditStep();
    return written;
}
