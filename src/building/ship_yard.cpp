#include "building/ship_yard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <utility>

#include "building/edit_history.h"
#include "building/use_block.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/helpers.h"
#include "core/locks.h"
#include "core/platform.h"
#include "defs/component.h"
#include "defs/material.h"
#include "io/gzip_stream.h"
#include "io/ship_file.h"
#include "io/ship_file_layout.h"
#include "io/ship_save_name.h"
#include "player/player.h"
#include "player/ship_switch.h"
#include "world/block_access.h"
#include "world/ship.h"
#include "world/ship_list.h"
#include "world/ship_summary.h"

namespace fs = std::filesystem;

namespace {

// Blocks a new ship's first block lies ahead of the player.
constexpr float kNewBlockDistance = 3.0f;

std::string BackupOf(const std::string& path) { return path + ".bak"; }

bool ValidShipName(const std::string& name) {
    if (name.size() > kShipNameLimit) return LogWarning("Ship name too long (at most 64 characters)"), false;
    return PlainSaveName(name.c_str());
}

bool ShipExists(const std::string& name) {
    std::error_code error;
    return fs::exists(ShipSavePath(name.c_str()), error);
}

// Blocks and mass of the groups after the header, read record by record.
void CountRecords(GzipReader& reader, ShipFileInfo& info) {
    uint8_t header[kGroupHeaderBytes];
    std::vector<uint8_t> records;
    while (reader.Read(header, sizeof header) == sizeof header) {
        const GroupHeader group = ParseGroupHeader(header);
        if (group.Count > kMaxGroupRecords) return;
        records.resize(group.Count * kBlockRecordBytes);
        if (reader.Read(records.data(), records.size()) != records.size()) return;
        for (size_t r = 0; r < group.Count; ++r) {
            const BlockRecord record = ParseBlockRecord(&records[r * kBlockRecordBytes]);
            info.mass += MaterialRow(record.Material).density * ComponentRow(record.Component).fillPercent * 0.01;
            ++info.blocks;
        }
    }
}

int64_t SavedAt(const fs::path& path) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error) return 0;
    const auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// The name the HUD read last, for frames in which another thread holds the
// tree.
std::mutex KnownNameLock;
std::string KnownName;

uint16_t CurrentIndex() {
    std::lock_guard<std::mutex> hold(MotionLock);
    return GamePlayer.shipIndex;
}

Ship* CurrentShip() {
    const uint16_t index = CurrentIndex();
    return index < WorldShips.Count ? &WorldShips.Ships[index] : nullptr;
}

// The current ship's name for the ship yard's own decisions: waits for
// the locks, one after the other.
std::string ExactCurrentName() {
    const uint16_t index = CurrentIndex();
    std::lock_guard<std::mutex> lock(WorldLock);
    const char* name = index < WorldShips.Count ? WorldShips.Ships[index].SaveName : nullptr;
    return name != nullptr ? name : std::string();
}

void SetNames(Ship& ship, const std::string& name) {
    delete[] ship.Name;
    delete[] ship.SaveName;
    ship.Name = CopyString(name.c_str());
    ship.SaveName = CopyString(name.c_str());
}

// Puts fresh in the current ship's place, with the player in its frame, and
// frees what was there. Both the tree's and the player's guards are held:
// movement reads the tree under MotionLock alone.
void SwapInShip(Ship& fresh) {
    const uint16_t index = CurrentIndex();
    {
        std::scoped_lock both(WorldLock, MotionLock);
        std::swap(WorldShips.Ships[index], fresh);
        const Ship& ship = WorldShips.Ships[index];
        for (int axis = 0; axis < 3; ++axis)
            GamePlayer.shipPos[axis] = static_cast<float>((GamePlayer.solarPos[axis] - ship.SolarLoc[axis]) * 0.0001);
    }
    FreeShip(fresh);
    ClearEditHistory();
    StopDoors();
}

bool SaveCurrent() {
    return SaveListedShip(CurrentIndex()) || LogWarning("The current ship could not be saved; nothing changed");
}

// The cell a little ahead of the player along the view.
void CellAhead(const Player& player, int cell[3]) {
    const float view[3] = {-player.cosPitch * player.sinYaw, player.sinPitch, -player.cosPitch * player.cosYaw};
    for (int axis = 0; axis < 3; ++axis)
        cell[axis] = std::clamp(static_cast<int>(std::floor(player.shipPos[axis] + view[axis] * kNewBlockDistance)), 1,
                                ShipSpan - 1);
}

bool MoveFile(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!fs::exists(from, error)) return true;
    return PlatformRenameFile(from.c_str(), to.c_str());
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::localtime(&now));
    return text;
}

}  // namespace

bool ReadShipFileInfo(const std::string& path, ShipFileInfo& info) {
    info = ShipFileInfo{SaveNameOfPath(path.c_str()), 0, 0.0, SavedAt(path)};
    GzipReader reader;
    FileKind kind;
    if (!reader.Open(path.c_str(), kind) || !reader.IsGzip()) return false;
    uint8_t head[2];
    if (reader.Read(head, 2) != 2) return false;
    std::vector<uint8_t> name(head[1] + 1u);
    if (reader.Read(name.data(), name.size()) != name.size()) return false;
    CountRecords(reader, info);
    return true;
}

std::vector<ShipFileInfo> ListShips() {
    std::vector<ShipFileInfo> ships;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Paths.saves, error)) {
        if (!entry.is_regular_file(error) || entry.path().extension() != kShipFileExtension) continue;
        ShipFileInfo info;
        if (ReadShipFileInfo(entry.path().string(), info)) ships.push_back(info);
    }
    std::sort(ships.begin(), ships.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return ships;
}

std::string CurrentShipName() { return ExactCurrentName(); }

std::string ShipNameForHud(uint16_t shipIndex) {
    std::unique_lock<std::mutex> world(WorldLock, std::try_to_lock);
    std::lock_guard<std::mutex> hold(KnownNameLock);
    if (world.owns_lock() && shipIndex < WorldShips.Count && WorldShips.Ships[shipIndex].SaveName != nullptr)
        KnownName = WorldShips.Ships[shipIndex].SaveName;
    return KnownName;
}

std::string FreeShipName(const std::string& base) {
    if (!ShipExists(base)) return base;
    for (int n = 2;; ++n) {
        const std::string name = base + " " + std::to_string(n);
        if (!ShipExists(name)) return name;
    }
}

bool CreateShip(const std::string& name) {
    if (!ValidShipName(name)) return false;
    if (ShipExists(name)) return LogWarning("A ship of that name exists already");
    Ship* current = CurrentShip();
    if (current == nullptr || !SaveCurrent()) return false;
    Ship fresh;
    InitShip(fresh);
    if (!CreateRoot(fresh)) return LogError("Unable to allocate a new ship");
    std::copy(current->SolarLoc, current->SolarLoc + 3, fresh.SolarLoc);
    SetNames(fresh, name);
    Player player;
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        player = GamePlayer;
    }
    int cell[3];
    CellAhead(player, cell);
    Block first{};
    SetBlockState(first, BlockWhole);
    SetBlockFacing(first, 1);
    first.Material = player.buildBlock.Material;
    first.Component = player.buildBlock.Component;
    PlaceBlock(fresh, first, cell[0], cell[1], cell[2]);
    SummariseShip(fresh);
    SwapInShip(fresh);
    return SaveCurrent();
}

bool OpenShip(const std::string& name) {
    if (!ValidShipName(name)) return false;
    if (name == ExactCurrentName()) return true;
    if (!ShipExists(name)) return LogWarning("No ship of that name in the ship yard");
    if (!SaveCurrent()) return false;
    Ship fresh;
    InitShip(fresh);
    if (!CreateRoot(fresh)) return LogError("Unable to allocate a ship");
    if (!LoadShip(fresh, name.c_str())) {
        FreeShip(fresh);
        return LogWarning("The ship could not be read; the current ship stays");
    }
    SetNames(fresh, name);
    int64_t viewer[3];
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        std::copy(GamePlayer.solarPos, GamePlayer.solarPos + 3, viewer);
    }
    BringShipInReach(fresh, viewer);
    const ShipSummary* box = fresh.Summary;
    const bool known = box != nullptr && box->BlockCount > 0;
    const float centre[3] = {known ? box->CentreX + 0.5f : 0.0f, known ? box->CentreY + 0.5f : 0.0f,
                             known ? box->CentreZ + 0.5f : 0.0f};
    SwapInShip(fresh);
    // Wherever the player looked before, the opened ship is what to see.
    std::lock_guard<std::mutex> hold(MotionLock);
    if (known) FacePoint(GamePlayer, centre);
    return true;
}

bool RenameShip(const std::string& from, const std::string& to) {
    if (!ValidShipName(from) || !ValidShipName(to)) return false;
    if (!ShipExists(from)) return LogWarning("No ship of that name in the ship yard");
    if (ShipExists(to)) return LogWarning("A ship of that name exists already");
    const std::string oldPath = ShipSavePath(from.c_str()), newPath = ShipSavePath(to.c_str());
    std::lock_guard<std::mutex> saving(ShipSaveLock);
    if (!MoveFile(oldPath, newPath)) return LogWarning("Unable to rename the ship file");
    if (!MoveFile(BackupOf(oldPath), BackupOf(newPath))) LogWarning("Unable to rename the ship's backup");
    PlatformSyncDirectory(Paths.saves.c_str());
    if (from == ExactCurrentName()) {
        const uint16_t index = CurrentIndex();
        std::lock_guard<std::mutex> lock(WorldLock);
        SetNames(WorldShips.Ships[index], to);
    }
    return true;
}

bool DuplicateShip(const std::string& from, const std::string& to) {
    if (!ValidShipName(from) || !ValidShipName(to)) return false;
    if (ShipExists(to)) return LogWarning("A ship of that name exists already");
    if (from == ExactCurrentName() && !SaveCurrent()) return false;
    Ship copy;
    InitShip(copy);
    if (!CreateRoot(copy)) return LogError("Unable to allocate a ship");
    const bool read = LoadShipFile(copy, ShipSavePath(from.c_str()).c_str());
    SetNames(copy, to);
    const bool saved = read && SaveShip(copy);
    FreeShip(copy);
    if (!read) return LogWarning("No ship of that name in the ship yard");
    return saved;
}

std::string DeleteShip(const std::string& name) {
    if (!ValidShipName(name)) return {};
    if (name == ExactCurrentName()) return LogWarning("Open another ship before deleting this one"), std::string();
    if (!ShipExists(name)) return LogWarning("No ship of that name in the ship yard"), std::string();
    const std::string folder = Paths.saves + "/" + kDeletedFolder;
    if (!PlatformMakeDirectory(folder.c_str()))
        return LogWarning("Unable to make the deleted ships' folder"), std::string();
    std::string aside = folder + "/" + name + kShipFileExtension;
    std::error_code error;
    if (fs::exists(aside, error)) aside = folder + "/" + name + " " + Stamp() + kShipFileExtension;
    const std::string path = ShipSavePath(name.c_str());
    std::lock_guard<std::mutex> saving(ShipSaveLock);
    if (!MoveFile(path, aside)) return LogWarning("Unable to move the ship aside"), std::string();
    MoveFile(BackupOf(path), BackupOf(aside));
    PlatformSyncDirectory(Paths.saves.c_str());
    LogInfoText("Ship moved aside to", aside.c_str());
    return aside;
}
