#include "net/world_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "core/error_log.h"
#include "core/locks.h"
#include "world/block.h"
#include "world/block_tree.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

enum StoreStatement {
    Begin,
    Commit,
    PutChunk,
    DropChunk,
    GetChunks,
    GetAccount,
    PutAccount,
    GetAccess,
    PutAccess,
    GetBans,
    PutBan,
    DropChunks,
    PutSession,
    GetSessions,
    PruneSessions,
    StatementCount,
};

const char* const kSchema[] = {
    "PRAGMA journal_mode=WAL",
    "PRAGMA synchronous=FULL",
    "CREATE TABLE IF NOT EXISTS chunks(ship TEXT NOT NULL, chunk INTEGER NOT NULL, cells BLOB NOT NULL,"
    " PRIMARY KEY(ship, chunk)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS accounts(name TEXT PRIMARY KEY NOT NULL, hash TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS access(ship TEXT PRIMARY KEY NOT NULL, owner TEXT NOT NULL, open INTEGER NOT NULL,"
    " builders TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS bans(name TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID",
    // A row's rowid grows with each write of it (a replace is a new row), so
    // the newest marks are the highest rowids.
    "CREATE TABLE IF NOT EXISTS sessions(session INTEGER NOT NULL UNIQUE, name TEXT NOT NULL, last INTEGER NOT NULL)",
};

const char* const kStatements[StatementCount] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "INSERT OR REPLACE INTO chunks(ship, chunk, cells) VALUES(?1, ?2, ?3)",
    "DELETE FROM chunks WHERE ship = ?1 AND chunk = ?2",
    "SELECT chunk, cells FROM chunks WHERE ship = ?1 ORDER BY chunk",
    "SELECT hash FROM accounts WHERE name = ?1",
    "INSERT INTO accounts(name, hash) VALUES(?1, ?2)",
    "SELECT owner, open, builders FROM access WHERE ship = ?1",
    "INSERT OR REPLACE INTO access(ship, owner, open, builders) VALUES(?1, ?2, ?3, ?4)",
    "SELECT name FROM bans ORDER BY name",
    "INSERT OR IGNORE INTO bans(name) VALUES(?1)",
    "DELETE FROM chunks WHERE ship = ?1",
    "INSERT OR REPLACE INTO sessions(session, name, last) VALUES(?1, ?2, ?3)",
    "SELECT session, name, last FROM sessions ORDER BY rowid DESC LIMIT ?1",
    "DELETE FROM sessions WHERE rowid < (SELECT rowid FROM sessions ORDER BY rowid DESC LIMIT 1 OFFSET ?1)",
};

constexpr size_t kStoredCellBytes = 7;
constexpr int kChunksPerSide = ShipSpan / kChunkSide;

int OffsetX(int offset) { return offset % kChunkSide; }
int OffsetY(int offset) { return offset / kChunkSide % kChunkSide; }
int OffsetZ(int offset) { return offset / (kChunkSide * kChunkSide); }

bool Failed(WorldStore& store, const char* what) {
    const std::string line = std::string(what) + ": " + (store.db ? sqlite3_errmsg(store.db) : "no database");
    return LogError(line.c_str());
}

// Runs a statement of one step to its end; the statement is reset after.
bool RunToEnd(sqlite3_stmt* statement) {
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {}
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE;
}

// Schema statements come from the table above, never from outside input.
bool RunSchema(WorldStore& store) {
    for (const char* text : kSchema) {
        sqlite3_stmt* statement = nullptr;
        const bool ok = sqlite3_prepare_v2(store.db, text, -1, &statement, nullptr) == SQLITE_OK;
        const bool wal = ok && text == kSchema[0] && sqlite3_step(statement) == SQLITE_ROW &&
                         std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "wal";
        const bool ran = ok && (text == kSchema[0] ? wal : sqlite3_step(statement) == SQLITE_DONE);
        sqlite3_finalize(statement);
        if (!ran) return Failed(store, "Unable to set up the world's database");
    }
    return true;
}

bool Prepare(WorldStore& store) {
    for (const char* text : kStatements) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(store.db, text, -1, &statement, nullptr) != SQLITE_OK)
            return Failed(store, "Unable to prepare the world's statements");
        store.statements.push_back(statement);
    }
    return true;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

uint16_t GetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

std::vector<uint8_t> EncodeCells(const std::vector<StoredCell>& cells) {
    std::vector<uint8_t> out;
    out.reserve(cells.size() * kStoredCellBytes);
    for (const StoredCell& cell : cells) {
        PutU16(out, cell.offset);
        out.push_back(cell.state.flags);
        PutU16(out, cell.state.material);
        PutU16(out, cell.state.component);
    }
    return out;
}

// False for a row no StoreChunk wrote: a size off the record, too many
// cells, or offsets out of the Chunk or out of order.
bool DecodeCells(const uint8_t* data, size_t size, std::vector<StoredCell>& out) {
    if (size % kStoredCellBytes != 0 || size / kStoredCellBytes > static_cast<size_t>(kChunkCells)) return false;
    out.clear();
    for (size_t at = 0; at < size; at += kStoredCellBytes) {
        const StoredCell cell{GetU16(data + at), {data[at + 2], GetU16(data + at + 3), GetU16(data + at + 5)}};
        if (cell.offset >= kChunkCells || (!out.empty() && cell.offset <= out.back().offset)) return false;
        out.push_back(cell);
    }
    return true;
}

bool OpenBatch(WorldStore& store, double now) {
    if (store.inBatch) return true;
    if (!RunToEnd(store.statements[Begin])) return Failed(store, "Unable to start a batch of the world");
    store.inBatch = true;
    store.batchStarted = now;
    return true;
}

// Binds a text (a ship's key or a player's name) as the first parameter.
bool BindFirst(sqlite3_stmt* statement, const std::string& text) {
    return sqlite3_bind_text(statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

WorldStore::~WorldStore() { CloseWorldStore(*this); }

bool OpenWorldStore(WorldStore& store, const std::string& path) {
    CloseWorldStore(store);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(path.c_str(), &store.db, flags, nullptr) != SQLITE_OK || !RunSchema(store) || !Prepare(store)) {
        Failed(store, ("Unable to open the world's database " + path).c_str());
        CloseWorldStore(store);
        return false;
    }
    return true;
}

void CloseWorldStore(WorldStore& store) {
    if (store.db == nullptr) return;
    if (!CommitBatch(store)) LogError("The world's last batch was not committed");
    for (sqlite3_stmt* statement : store.statements) sqlite3_finalize(statement);
    store.statements.clear();
    sqlite3_close(store.db);
    store.db = nullptr;
}

int64_t ChunkOf(int x, int y, int z) {
    return x / kChunkSide + int64_t{kChunksPerSide} * (y / kChunkSide) +
           int64_t{kChunksPerSide} * kChunksPerSide * (z / kChunkSide);
}

void ChunkOrigin(int64_t chunk, int& x, int& y, int& z) {
    x = static_cast<int>(chunk % kChunksPerSide) * kChunkSide;
    y = static_cast<int>(chunk / kChunksPerSide % kChunksPerSide) * kChunkSide;
    z = static_cast<int>(chunk / (int64_t{kChunksPerSide} * kChunksPerSide)) * kChunkSide;
}

std::vector<StoredCell> ReadChunkCells(const Ship& ship, int64_t chunk) {
    int x, y, z;
    ChunkOrigin(chunk, x, y, z);
    std::vector<StoredCell> cells;
    for (int offset = 0; offset < kChunkCells; ++offset) {
        const CellState state = ReadCellState(ship, x + OffsetX(offset), y + OffsetY(offset), z + OffsetZ(offset));
        if ((state.flags & 0x03) != BlockEmpty) cells.push_back({static_cast<uint16_t>(offset), state});
    }
    return cells;
}

void RestoreChunkLocked(Ship& ship, int64_t chunk, const std::vector<StoredCell>& cells) {
    int x, y, z;
    ChunkOrigin(chunk, x, y, z);
    size_t next = 0;
    for (int offset = 0; offset < kChunkCells; ++offset) {
        const bool stored = next < cells.size() && cells[next].offset == offset;
        const CellState wanted = stored ? cells[next++].state : CellState{};
        const int cx = x + OffsetX(offset), cy = y + OffsetY(offset), cz = z + OffsetZ(offset);
        const CellState now = ReadCellState(ship, cx, cy, cz);
        const bool bothEmpty = (now.flags & 0x03) == BlockEmpty && (wanted.flags & 0x03) == BlockEmpty;
        if (!bothEmpty && !(now == wanted)) WriteCellStateLocked(ship, cx, cy, cz, wanted);
    }
}

bool StoreSteps(WorldStore& store, const Ship& ship, const std::vector<EditStep>& steps, double now) {
    std::set<int64_t> chunks;
    for (const EditStep& step : steps)
        for (const CellChange& cell : step.cells) chunks.insert(ChunkOf(cell.x, cell.y, cell.z));
    const std::string key = ship.SaveName ? ship.SaveName : "";
    bool stored = true;
    for (const int64_t chunk : chunks)
        stored = StoreChunk(store, key, chunk, ReadChunkCells(ship, chunk), now) && stored;
    return stored;
}

bool RestoreWorld(WorldStore& store) {
    bool whole = true;
    for (uint16_t i = 0; i < WorldShips.Count; ++i) {
        Ship& ship = WorldShips.Ships[i];
        std::lock_guard<std::mutex> hold(WorldLock);
        const auto restore = [&](int64_t chunk, const std::vector<StoredCell>& cells) {
            RestoreChunkLocked(ship, chunk, cells);
        };
        whole = LoadChunks(store, ship.SaveName ? ship.SaveName : "", restore) && whole;
    }
    return whole;
}

bool StoreChunk(WorldStore& store, const std::string& ship, int64_t chunk, const std::vector<StoredCell>& cells,
                double now) {
    if (store.db == nullptr || !OpenBatch(store, now)) return false;
    sqlite3_stmt* statement = store.statements[cells.empty() ? DropChunk : PutChunk];
    const std::vector<uint8_t> bytes = EncodeCells(cells);
    bool bound = BindFirst(statement, ship) && sqlite3_bind_int64(statement, 2, chunk) == SQLITE_OK;
    if (!cells.empty())
        bound = bound && sqlite3_bind_blob(statement, 3, bytes.data(), static_cast<int>(bytes.size()),
                                           SQLITE_TRANSIENT) == SQLITE_OK;
    if (!bound) sqlite3_reset(statement);
    return bound && RunToEnd(statement) ? true : Failed(store, "Unable to store a Chunk");
}

bool BatchDue(const WorldStore& store, double now) {
    return store.inBatch && now - store.batchStarted >= kMaxBatchSeconds;
}

bool CommitBatch(WorldStore& store) {
    if (!store.inBatch) return true;
    if (!RunToEnd(store.statements[Commit])) return Failed(store, "Unable to commit a batch of the world");
    store.inBatch = false;
    return true;
}

bool LoadChunks(WorldStore& store, const std::string& ship,
                const std::function<void(int64_t chunk, const std::vector<StoredCell>& cells)>& visit) {
    if (store.db == nullptr) return false;
    sqlite3_stmt* statement = store.statements[GetChunks];
    if (!BindFirst(statement, ship)) return Failed(store, "Unable to read the world");
    bool whole = true;
    int result;
    std::vector<StoredCell> cells;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const int64_t chunk = sqlite3_column_int64(statement, 0);
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement, 1));
        const size_t size = static_cast<size_t>(sqlite3_column_bytes(statement, 1));
        if (chunk >= 0 && chunk < int64_t{kChunksPerSide} * kChunksPerSide * kChunksPerSide &&
            DecodeCells(data, size, cells)) {
            visit(chunk, cells);
        } else {
            LogInfoText("Skipped a damaged Chunk of the world's ship", ship.c_str());
            whole = false;
        }
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE ? whole : Failed(store, "Unable to read the world");
}

std::string AccountHash(WorldStore& store, const std::string& name) {
    if (store.db == nullptr) return {};
    sqlite3_stmt* statement = store.statements[GetAccount];
    std::string hash;
    if (BindFirst(statement, name) && sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        if (text != nullptr) hash = reinterpret_cast<const char*>(text);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return hash;
}

bool ClaimAccount(WorldStore& store, const std::string& name, const std::string& hash) {
    if (store.db == nullptr || hash.empty() || !CommitBatch(store)) return false;
    sqlite3_stmt* statement = store.statements[PutAccount];
    const bool bound =
        BindFirst(statement, name) &&
        sqlite3_bind_text(statement, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    if (!bound) sqlite3_reset(statement);
    return bound && RunToEnd(statement) ? true : Failed(store, "Unable to claim a name");
}

namespace {

// The builders as one text, a name a line: names hold no control characters.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        if (end > at && names.size() < kMaxBuilders) names.push_back(text.substr(at, end - at));
    return names;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

bool LoadAccess(WorldStore& store, const std::string& ship, ShipAccess& out) {
    if (store.db == nullptr) return false;
    sqlite3_stmt* statement = store.statements[GetAccess];
    const bool found = BindFirst(statement, ship) && sqlite3_step(statement) == SQLITE_ROW;
    if (found)
        out = ShipAccess{ColumnText(statement, 0), sqlite3_column_int(statement, 1) != 0,
                         SplitNames(ColumnText(statement, 2))};
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return found;
}

bool StoreAccess(WorldStore& store, const std::string& ship, const ShipAccess& access, double now) {
    if (store.db == nullptr || !OpenBatch(store, now)) return false;
    sqlite3_stmt* statement = store.statements[PutAccess];
    const std::string builders = JoinNames(access.builders);
    const bool bound = BindFirst(statement, ship) &&
                       sqlite3_bind_text(statement, 2, access.owner.data(), static_cast<int>(access.owner.size()),
                                         SQLITE_TRANSIENT) == SQLITE_OK &&
                       sqlite3_bind_int(statement, 3, access.open ? 1 : 0) == SQLITE_OK &&
                       sqlite3_bind_text(statement, 4, builders.data(), static_cast<int>(builders.size()),
                                         SQLITE_TRANSIENT) == SQLITE_OK;
    if (!bound) sqlite3_reset(statement);
    return bound && RunToEnd(statement) ? true : Failed(store, "Unable to store who builds on a ship");
}

std::vector<std::string> LoadBans(WorldStore& store) {
    std::vector<std::string> names;
    if (store.db == nullptr) return names;
    sqlite3_stmt* statement = store.statements[GetBans];
    while (sqlite3_step(statement) == SQLITE_ROW) names.push_back(ColumnText(statement, 0));
    sqlite3_reset(statement);
    return names;
}

namespace {

// Runs a statement of the open batch whose one parameter is a name.
bool RunNamed(WorldStore& store, StoreStatement which, const std::string& name, double now, const char* failure) {
    if (store.db == nullptr || !OpenBatch(store, now)) return false;
    sqlite3_stmt* statement = store.statements[which];
    if (!BindFirst(statement, name)) {
        sqlite3_reset(statement);
        return Failed(store, failure);
    }
    return RunToEnd(statement) ? true : Failed(store, failure);
}

}  // namespace

bool StoreBan(WorldStore& store, const std::string& name, double now) {
    return RunNamed(store, PutBan, name, now, "Unable to keep a ban");
}

bool DropShipChunks(WorldStore& store, const std::string& ship, double now) {
    return RunNamed(store, DropChunks, ship, now, "Unable to drop a ship's stored Chunks");
}

bool StoreSessionMark(WorldStore& store, const SessionMark& mark, double now) {
    if (mark.session == 0) return true;
    if (store.db == nullptr || !OpenBatch(store, now)) return false;
    sqlite3_stmt* statement = store.statements[PutSession];
    const bool bound = sqlite3_bind_int64(statement, 1, static_cast<int64_t>(mark.session)) == SQLITE_OK &&
                       sqlite3_bind_text(statement, 2, mark.name.data(), static_cast<int>(mark.name.size()),
                                         SQLITE_TRANSIENT) == SQLITE_OK &&
                       sqlite3_bind_int64(statement, 3, mark.lastEdit) == SQLITE_OK;
    if (!bound) sqlite3_reset(statement);
    return bound && RunToEnd(statement) ? true : Failed(store, "Unable to keep a session's edits");
}

std::vector<SessionMark> LoadSessionMarks(WorldStore& store) {
    std::vector<SessionMark> marks;
    if (store.db == nullptr) return marks;
    sqlite3_stmt* statement = store.statements[GetSessions];
    if (sqlite3_bind_int64(statement, 1, static_cast<int64_t>(kMaxLeftSessions)) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const int64_t last = sqlite3_column_int64(statement, 2);
            const uint64_t session = static_cast<uint64_t>(sqlite3_column_int64(statement, 0));
            if (session != 0 && last >= 0 && last <= UINT32_MAX)
                marks.push_back(SessionMark{session, ColumnText(statement, 1), static_cast<uint32_t>(last)});
        }
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    std::reverse(marks.begin(), marks.end());
    return marks;
}

bool PruneSessionMarks(WorldStore& store, double now) {
    if (store.db == nullptr || !OpenBatch(store, now)) return false;
    sqlite3_stmt* statement = store.statements[PruneSessions];
    if (sqlite3_bind_int64(statement, 1, static_cast<int64_t>(kMaxLeftSessions) - 1) != SQLITE_OK) {
        sqlite3_reset(statement);
        return Failed(store, "Unable to prune the sessions' edits");
    }
    return RunToEnd(statement) ? true : Failed(store, "Unable to prune the sessions' edits");
}
