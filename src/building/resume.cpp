#include "building/resume.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/durable_file.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/locks.h"
#include "core/platform.h"
#include "defs/component.h"
#include "defs/material.h"
#include "io/ship_file.h"
#include "io/ship_save_name.h"
#include "player/player.h"
#include "world/block.h"
#include "world/block_tree.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

bool Damaged() { return LogWarning("The resume file is damaged; starting as without one"); }

bool InSpan(const float place[3]) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(place[axis] >= 1.0f && place[axis] < static_cast<float>(ShipSpan - 1))) return false;
    return true;
}

bool KnownBlock(const ResumePoint& point) {
    if (point.material == 0 || point.material >= MaterialTable.size() || point.facing > 6 || point.rotation > 3)
        return false;
    for (uint16_t row = 1; row < ComponentEnd; ++row)
        if (ComponentRow(row).code == point.componentCode) return true;
    return false;
}

}  // namespace

std::string ResumePath() { return Paths.saves + "/" + kResumeFileName; }

ResumePoint ResumePointOf(const Player& player, const std::string& ship) {
    ResumePoint point;
    point.ship = ship;
    point.material = player.buildBlock.Material;
    point.componentCode = ComponentRow(player.buildBlock.Component).code;
    point.facing = BlockFacing(player.buildBlock);
    point.rotation = BlockRotation(player.buildBlock);
    for (int axis = 0; axis < 3; ++axis) point.place[axis] = player.shipPos[axis];
    point.pitch = player.pitch;
    point.yaw = player.yaw;
    return point;
}

bool WriteResumePoint(const ResumePoint& point) {
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, "Block %u %d %u %u\nPlace %.3f %.3f %.3f\nView %.3f %.3f\n",
                  unsigned{point.material}, point.componentCode, unsigned{point.facing}, unsigned{point.rotation},
                  static_cast<double>(point.place[0]), static_cast<double>(point.place[1]),
                  static_cast<double>(point.place[2]), static_cast<double>(point.pitch),
                  static_cast<double>(point.yaw));
    const std::string text = "Ship " + point.ship + "\n" + numbers;
    const std::string path = ResumePath();
    const char* stage =
        ReplaceFile(path.c_str(), [&text](int fd) { return PlatformWriteFile(fd, text.data(), text.size()); });
    if (stage == nullptr || stage == kDirectoryFlushFailed) return true;
    return LogWarning(("Unable to write " + path).c_str());
}

bool ReadResumePoint(ResumePoint& point) {
    std::ifstream file(ResumePath());
    if (!file) return false;
    ResumePoint read;
    std::string line, key;
    if (!std::getline(file, line) || line.rfind("Ship ", 0) != 0) return Damaged();
    read.ship = line.substr(5);
    if (read.ship.size() > 64 || !PlainSaveName(read.ship.c_str())) return Damaged();
    unsigned material = 0, facing = 0, rotation = 0;
    std::string rest((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream numbers(rest);
    if (!(numbers >> key >> material >> read.componentCode >> facing >> rotation) || key != "Block") return Damaged();
    if (!(numbers >> key >> read.place[0] >> read.place[1] >> read.place[2]) || key != "Place") return Damaged();
    if (!(numbers >> key >> read.pitch >> read.yaw) || key != "View") return Damaged();
    if (material > UINT16_MAX || facing > 6 || rotation > 3) return Damaged();
    read.material = static_cast<uint16_t>(material);
    read.facing = static_cast<uint8_t>(facing);
    read.rotation = static_cast<uint8_t>(rotation);
    const bool viewOk = std::fabs(read.pitch) <= 90.0f && std::fabs(read.yaw) <= 180.0f;
    if (!InSpan(read.place) || !viewOk || !KnownBlock(read)) return Damaged();
    point = read;
    return true;
}

void ApplyResumeBlockAndView(const ResumePoint& point, Player& player) {
    for (uint16_t row = 1; row < ComponentEnd; ++row) {
        if (ComponentRow(row).code != point.componentCode) continue;
        player.buildBlock.Component = row;
        player.buildBlock.Material = point.material;
        SetBlockFacing(player.buildBlock, point.facing);
        SetBlockRotation(player.buildBlock, point.rotation);
        break;
    }
    SetViewAngles(player, point.pitch, point.yaw);
}

bool SaveShipAndResumePoint(uint16_t index) {
    const bool saved = SaveListedShip(index);
    Player player;
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        player = GamePlayer;
    }
    if (!saved || player.shipIndex != index) return saved;
    std::string name;
    {
        std::lock_guard<std::mutex> hold(WorldLock);
        if (index < WorldShips.Count && WorldShips.Ships[index].SaveName != nullptr)
            name = WorldShips.Ships[index].SaveName;
    }
    if (!name.empty()) WriteResumePoint(ResumePointOf(player, name));  // a failure warns; the ship is saved
    return true;
}
