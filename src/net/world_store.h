// The server's world in SQLite: every ship's cells stored by Chunk (one row
// per Chunk of 10 x 10 x 10 blocks that holds any), who builds on each ship,
// the players' accounts, the banned names and the marks of the clients'
// sessions. The database runs with a write-ahead log and full sync, so a
// batch is on disk once its commit returns: the server acknowledges an edit
// only after the batch holding it was committed, and a batch stays open at
// most kMaxBatchSeconds. Every statement is prepared once, with bound
// parameters. One thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "building/edit_history.h"
#include "net/edit_sessions.h"
#include "net/ship_access.h"

struct sqlite3;
struct sqlite3_stmt;

constexpr double kMaxBatchSeconds = 0.05;
constexpr int kChunkSide = 10;  // blocks along each side of a Chunk
constexpr int kChunkCells = kChunkSide * kChunkSide * kChunkSide;

// One non-empty cell of a Chunk; offset is x + 10 y + 100 z within it.
struct StoredCell {
    uint16_t offset = 0;
    CellState state{};
    bool operator==(const StoredCell&) const = default;
};

// Closed (its open batch committed) when it goes.
struct WorldStore {
    sqlite3* db = nullptr;
    std::vector<sqlite3_stmt*> statements;  // by StoreStatement, prepared at opening
    bool inBatch = false;
    double batchStarted = 0;
    WorldStore() = default;
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;
    ~WorldStore();
};

// Opens (or makes) the database at path. False, with a line and the store
// closed, when it cannot be opened, is no database of ours, or refuses the
// write-ahead log.
bool OpenWorldStore(WorldStore& store, const std::string& path);
// Commits what is open and closes.
void CloseWorldStore(WorldStore& store);

// The Chunk of a cell of the ship span, and the first cell of a Chunk.
int64_t ChunkOf(int x, int y, int z);
void ChunkOrigin(int64_t chunk, int& x, int& y, int& z);
// The non-empty cells of a ship's Chunk, in offset order.
std::vector<StoredCell> ReadChunkCells(const Ship& ship, int64_t chunk);
// Makes the ship's Chunk hold exactly the cells given, through the full
// placement and removal; the caller holds WorldLock.
void RestoreChunkLocked(Ship& ship, int64_t chunk, const std::vector<StoredCell>& cells);
// Stores every Chunk the steps touched as the ship now holds it.
bool StoreSteps(WorldStore& store, const Ship& ship, const std::vector<EditStep>& steps, double now);
// Puts every stored Chunk of every ship of WorldShips back, over what their
// files held; false when a row was damaged or SQLite failed.
bool RestoreWorld(WorldStore& store);

// Puts a Chunk's cells (none: the row goes) into the open batch, opening
// one at now when none is. False, with a line, when SQLite refuses.
bool StoreChunk(WorldStore& store, const std::string& ship, int64_t chunk, const std::vector<StoredCell>& cells,
                double now);
// Drops every stored Chunk of a ship, in the open batch: for after its
// ship file was saved, when the file holds them all.
bool DropShipChunks(WorldStore& store, const std::string& ship, double now);
// Whether the open batch is due for its commit at now.
bool BatchDue(const WorldStore& store, double now);
// Commits the open batch (true when none is open). Only after true may the
// edits in it be acknowledged.
bool CommitBatch(WorldStore& store);
// Calls visit(chunk, cells) for every stored Chunk of ship. A damaged row
// is logged and skipped; answers false when there was one or SQLite failed.
bool LoadChunks(WorldStore& store, const std::string& ship,
                const std::function<void(int64_t chunk, const std::vector<StoredCell>& cells)>& visit);

// Who builds on a ship, as kept; false (out untouched) when nothing is.
bool LoadAccess(WorldStore& store, const std::string& ship, ShipAccess& out);
// Keeps who builds on a ship, in the open batch.
bool StoreAccess(WorldStore& store, const std::string& ship, const ShipAccess& access, double now);

// The password hash kept for a player's name; empty when the name is free.
std::string AccountHash(WorldStore& store, const std::string& name);
// Claims a free name with a hash, committed at once; false when the name
// was taken meanwhile or SQLite refuses.
bool ClaimAccount(WorldStore& store, const std::string& name, const std::string& hash);

// The names an admin banned, as kept.
std::vector<std::string> LoadBans(WorldStore& store);
// Keeps a banned name, in the open batch.
bool StoreBan(WorldStore& store, const std::string& name, double now);

// Keeps a client session's mark (one without a session is not kept), in
// the open batch: stored with the Chunks of the edit it counts, it lands
// on disk with them or not at all.
bool StoreSessionMark(WorldStore& store, const SessionMark& mark, double now);
// The newest kMaxLeftSessions marks kept, oldest first; a row out of range is skipped.
std::vector<SessionMark> LoadSessionMarks(WorldStore& store);
// Drops all but the newest kMaxLeftSessions marks, in the open batch.
bool PruneSessionMarks(WorldStore& store, double now);
