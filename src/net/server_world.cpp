#include "net/server_world.h"

#include <ctime>
#include <mutex>

#include "building/ship_yard.h"
#include "building/use_block.h"
#include "core/error_log.h"
#include "core/helpers.h"
#include "core/locks.h"
#include "defs/component.h"
#include "defs/material.h"
#include "io/ship_file.h"
#include "net/edit_records.h"
#include "player/player.h"
#include "world/asteroid.h"
#include "world/ship.h"
#include "world/ship_list.h"
#include "world/ship_summary.h"

namespace {

// The steps one request made, gathered by the history's listener.
std::vector<EditStep> Made;

void Gather(const EditStep& step, bool undo) { Made.push_back(ForwardStep(step, undo)); }

void Rename(Ship& ship, const std::string& name) {
    delete[] ship.Name;
    delete[] ship.SaveName;
    ship.Name = CopyString(name.c_str());
    ship.SaveName = CopyString(name.c_str());
}

bool GrowStartAsteroid() {
    LogInfo("Generating asteroid for the server");
    Player start{};
    InitPlayer(start);
    const int64_t centre[3] = {start.solarPos[0], start.solarPos[1], start.solarPos[2] - 60000};
    if (!GenerateAsteroid(1, centre, WorldShips.Ships[0], static_cast<uint32_t>(std::time(nullptr)))) return false;
    return SaveListedShip(0);
}

bool LoadIntoList(const std::string& name, bool first) {
    const int index = first ? 0 : AddShip();
    if (index < 0) return LogError("Unable to allocate a ship");
    Ship& ship = WorldShips.Ships[index];
    Rename(ship, name);
    if (LoadShip(ship, name.c_str())) return true;
    LogInfoText("Ship file could not be served:", name.c_str());
    return false;
}

bool CellAllowed(Cell c) { return ValidCoordinate(c.x, c.y, c.z); }

bool TemplateAllowed(const Block& b) {
    return b.Material > 0 && b.Material < MaterialEnd && b.Component > 0 && b.Component < ComponentEnd &&
           BlockFacing(b) <= 6;
}

bool RequestFits(const EditRequest& r) {
    if (r.shipIndex >= WorldShips.Count) return false;
    for (int axis = 0; axis < 3; ++axis)
        if (r.planes.on[axis] && (r.planes.through[axis] < 0 || r.planes.through[axis] >= ShipSpan)) return false;
    switch (r.kind) {
        case EditKind::Place: return CellAllowed(r.target) && CellAllowed(r.aimed) && TemplateAllowed(r.templ);
        case EditKind::Remove:
        case EditKind::Use: return CellAllowed(r.target);
        case EditKind::FillBox:
            if (std::abs(r.faceStep.x) + std::abs(r.faceStep.y) + std::abs(r.faceStep.z) != 1) return false;
            return CellAllowed(r.target) && CellAllowed(r.aimed) && TemplateAllowed(r.templ);
        case EditKind::ClearBox: return CellAllowed(r.target) && CellAllowed(r.aimed);
        case EditKind::Paste: return CellAllowed(r.target);
        case EditKind::Undo:
        case EditKind::Redo: return true;
    }
    return false;
}

}  // namespace

bool OpenServerWorld() {
    if (!StartShipList()) return LogError("Unable to allocate the ship list");
    RemoveStaleSaveFiles();
    bool first = true;
    for (const ShipFileInfo& info : ListShips())
        if (LoadIntoList(info.name, first)) first = false;
    if (!first) return true;
    if (!StartShipList()) return LogError("Unable to allocate the ship list");
    return GrowStartAsteroid();
}

bool SaveServerWorld() {
    bool saved = true;
    for (uint16_t i = 0; i < WorldShips.Count; ++i) saved = SaveListedShip(i) && saved;
    return saved;
}

bool EditRequestAllowed(const EditRequest& request, const std::string& player) {
    if (RequestFits(request)) return true;
    LogInfoText("Edit refused, outside what the tools take, from", player.c_str());
    return false;
}

std::vector<EditStep> RunPlayerEdit(const EditRequest& request, EditHistory& history, double now) {
    Made.clear();
    EditHistory* before = SelectEditHistory(&history);
    SetEditStepListener(Gather);
    ApplyEditRequest(request, now);
    // A door's stages would come frame by frame; the server shows where it rests.
    for (int stage = 0; stage < 64 && DoorsMoving(); ++stage) AdvanceDoors(now += kDoorStageSeconds);
    SetEditStepListener(nullptr);
    SelectEditHistory(before);
    return std::move(Made);
}

int AddUploadedShip(const std::string& path, const std::string& name) {
    Ship ship{};
    InitShip(ship);
    if (!CreateRoot(ship) || !LoadShipFile(ship, path.c_str())) {
        FreeShip(ship);
        LogInfoText("Uploaded ship refused:", name.c_str());
        return -1;
    }
    Rename(ship, FreeShipName(name));
    const int index = AddShip();
    if (index < 0) {
        FreeShip(ship);
        return LogError("Unable to allocate a ship") - 1;
    }
    {
        std::lock_guard<std::mutex> hold(WorldLock);
        FreeShip(WorldShips.Ships[index]);
        WorldShips.Ships[index] = ship;
    }
    SaveListedShip(static_cast<uint16_t>(index));
    return index;
}
