#include "net/world_store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <tuple>

#include <sqlite3.h>

#include "core/error_log.h"
#include "core/locks.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "world/block.h"
#include "world/block_access.h"
#include "world/ship.h"

namespace {

std::vector<StoredCell> CellsFor(int chunk) {
    return {{0, {1, static_cast<uint16_t>(chunk), 2}}, {static_cast<uint16_t>(chunk % 999 + 1), {1, 3, 4}}};
}

std::map<int64_t, std::vector<StoredCell>> LoadAll(WorldStore& store, const std::string& ship) {
    std::map<int64_t, std::vector<StoredCell>> all;
    EXPECT_TRUE(
        LoadChunks(store, ship, [&](int64_t chunk, const std::vector<StoredCell>& cells) { all[chunk] = cells; }));
    return all;
}

TEST(WorldStore, AShipsChunksComeBackIntoAnotherShipCellForCell) {
    LoadRealContentOnce();
    TempDir dir;
    Ship ship, again;
    InitShip(ship);
    InitShip(again);
    ASSERT_TRUE(CreateRoot(ship) && CreateRoot(again));
    Block block{};
    SetBlockState(block, BlockWhole);
    block.Material = 1;
    // A Chunk's first and last cell, and the first cell of its neighbour.
    for (const int x : {5000, 5009, 5010}) ASSERT_EQ(PlaceBlock(ship, block, x, 5000 + (x == 5009 ? 9 : 0), 5000), 1);
    EXPECT_EQ(ChunkOf(5009, 5009, 5009), ChunkOf(5000, 5000, 5000));
    EXPECT_NE(ChunkOf(5010, 5000, 5000), ChunkOf(5000, 5000, 5000));
    const std::vector<int64_t> chunks = {ChunkOf(5000, 5000, 5000), ChunkOf(5010, 5000, 5000)};
    {
        WorldStore store;
        ASSERT_TRUE(OpenWorldStore(store, dir.path() + "/world.db"));
        for (const int64_t chunk : chunks)
            ASSERT_TRUE(StoreChunk(store, "Hull's 'name'", chunk, ReadChunkCells(ship, chunk), 0));
        CloseWorldStore(store);
    }
    WorldStore store;
    ASSERT_TRUE(OpenWorldStore(store, dir.path() + "/world.db"));
    const auto stored = LoadAll(store, "Hull's 'name'");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.at(chunks[0]).size(), 2u);
    {
        std::lock_guard<std::mutex> lock(WorldLock);
        for (const auto& [chunk, cells] : stored) {
            int x, y, z;
            ChunkOrigin(chunk, x, y, z);
            for (const StoredCell& c : cells)
                WriteCellStateLocked(again, x + c.offset % 10, y + c.offset / 10 % 10, z + c.offset / 100, c.state);
        }
    }
    for (const int64_t chunk : chunks) EXPECT_EQ(ReadChunkCells(again, chunk), ReadChunkCells(ship, chunk));
    EXPECT_TRUE(LoadAll(store, "Hull").empty()) << "another ship's key";
    FreeShip(ship);
    FreeShip(again);
}

TEST(WorldStore, AnEmptiedChunkGoesAndADamagedRowIsSkipped) {
    TempDir dir;
    WorldStore store;
    ASSERT_TRUE(OpenWorldStore(store, dir.path() + "/world.db"));
    ASSERT_TRUE(StoreChunk(store, "s", 1, CellsFor(1), 0));
    ASSERT_TRUE(StoreChunk(store, "s", 2, CellsFor(2), 0));
    ASSERT_TRUE(StoreChunk(store, "s", 1, {}, 0));
    ASSERT_TRUE(CommitBatch(store));
    EXPECT_EQ(LoadAll(store, "s").count(1), 0u);
    CloseWorldStore(store);
    // Rows no server wrote: cells out of order, a cut record.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() + "/world.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO chunks VALUES('s', 3, x'05000102000300040001020003');"
                           "INSERT INTO chunks VALUES('s', 4, x'0500010200');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(OpenWorldStore(store, dir.path() + "/world.db"));
    std::map<int64_t, std::vector<StoredCell>> all;
    EXPECT_FALSE(
        LoadChunks(store, "s", [&](int64_t chunk, const std::vector<StoredCell>& cells) { all[chunk] = cells; }));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.at(2), CellsFor(2));
}

TEST(WorldStore, ANameIsClaimedOnceAndItsHashKept) {
    TempDir dir;
    WorldStore store;
    ASSERT_TRUE(OpenWorldStore(store, dir.path() + "/world.db"));
    const std::string tricky = "Robert'); DROP TABLE accounts;--";
    EXPECT_EQ(AccountHash(store, tricky), "");
    EXPECT_TRUE(ClaimAccount(store, tricky, "$argon2id$first"));
    EXPECT_FALSE(ClaimAccount(store, tricky, "$argon2id$second"));
    CloseWorldStore(store);
    ASSERT_TRUE(OpenWorldStore(store, dir.path() + "/world.db"));
    EXPECT_EQ(AccountHash(store, tricky), "$argon2id$first");
    EXPECT_EQ(AccountHash(store, "Robert"), "");
}

// Marks come back newest last, a session number past the signed range
// and a tricky name whole; a mark written again counts as the newest, and
// pruning keeps the newest kMaxLeftSessions. A row no server wrote is skipped.
TEST(WorldStore, SessionMarksComeBackNewestLastAndOnlyTheNewestAreKept) {
    TempDir dir;
    WorldStore store;
    ASSERT_TRUE(OpenWorldStore(store, dir.path() + "/world.db"));
    const SessionMark far{~uint64_t{0} - 4, "Robert'); DROP TABLE sessions;--", UINT32_MAX};
    ASSERT_TRUE(StoreSessionMark(store, far, 0));
    for (uint64_t session = 1; session <= kMaxLeftSessions + 10; ++session)
        ASSERT_TRUE(StoreSessionMark(store, {session, "p", static_cast<uint32_t>(session)}, 0));
    ASSERT_TRUE(StoreSessionMark(store, {5, "q", 6}, 0));
    ASSERT_TRUE(StoreSessionMark(store, {0, "bot", 9}, 0));
    ASSERT_TRUE(StoreSessionMark(store, far, 0));
    ASSERT_TRUE(PruneSessionMarks(store, 0));
    CloseWorldStore(store);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() + "/world.db").c_str(), &db), SQLITE_OK);
    std::string rows;
    const auto take = [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0];
        return 0;
    };
    ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sessions", take, &rows, nullptr), SQLITE_OK);
    EXPECT_EQ(rows, std::to_string(kMaxLeftSessions));
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO sessions VALUES(1, 'x', -1)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(OpenWorldStore(store, dir.path() + "/world.db"));
    const std::vector<SessionMark> marks = LoadSessionMarks(store);
    ASSERT_EQ(marks.size(), kMaxLeftSessions - 1);
    // Sessions 1 to 12 were pruned; the damaged row is the newest of the
    // rows read, so 13 fell out of reach.
    EXPECT_EQ(marks.front().session, 14u);
    const SessionMark& q = marks[marks.size() - 2];
    EXPECT_EQ(std::make_tuple(q.session, q.name, q.lastEdit), std::make_tuple(uint64_t{5}, std::string("q"), 6u));
    EXPECT_EQ(std::make_tuple(marks.back().session, marks.back().name, marks.back().lastEdit),
              std::make_tuple(far.session, far.name, far.lastEdit));
}

TEST(WorldStore, AFileThatIsNoDatabaseIsRefused) {
    TempDir dir;
    dir.WriteFile("world.db", std::string(4096, 'x'));
    WorldStore store;
    EXPECT_FALSE(OpenWorldStore(store, dir.path() + "/world.db"));
    EXPECT_EQ(store.db, nullptr);
    EXPECT_FALSE(StoreChunk(store, "s", 1, CellsFor(1), 0));
}

// A server that stores an edit's Chunk, commits each batch and only then
// says the edits in it are acknowledged, killed at a random point of its
// work: every acknowledged edit is in the database when it is opened again.
TEST(WorldStore, EveryAcknowledgedEditOutlivesAKillNine) {
    TempDir dir;
    const std::string path = dir.path() + "/world.db";
    // The pipe's buffer holds far fewer acknowledgements than kEdits, so the
    // child cannot finish before the kill.
    constexpr int kEdits = 1'000'000, kKillAfter = 300;
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acks[0]);
        ErrorLogToFile(false);
        WorldStore store;
        if (!OpenWorldStore(store, path)) _exit(2);
        int32_t unacknowledged = 0;
        for (int32_t edit = 1; edit <= kEdits; ++edit) {
            const double now = edit * 0.011;  // a batch holds about five edits
            if (!StoreChunk(store, "s", edit, CellsFor(edit), now)) _exit(3);
            if (!StoreSessionMark(store, {7, "s", static_cast<uint32_t>(edit)}, now)) _exit(6);
            unacknowledged = edit;
            if (!BatchDue(store, now)) continue;
            if (!CommitBatch(store)) _exit(4);
            if (write(acks[1], &unacknowledged, sizeof unacknowledged) != sizeof unacknowledged) _exit(5);
        }
        _exit(0);
    }
    close(acks[1]);
    int32_t acknowledged = 0, read_ = 0;
    while (acknowledged < kKillAfter && read(acks[0], &read_, sizeof read_) == sizeof read_) acknowledged = read_;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(acks[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped early, status " << status;
    ASSERT_GE(acknowledged, kKillAfter);
    WorldStore store;
    ASSERT_TRUE(OpenWorldStore(store, path));
    const auto all = LoadAll(store, "s");
    for (int edit = 1; edit <= acknowledged; ++edit) {
        const auto it = all.find(edit);
        ASSERT_NE(it, all.end()) << "acknowledged edit " << edit << " of " << acknowledged << " was lost";
        EXPECT_EQ(it->second, CellsFor(edit));
    }
    // The session's mark landed with the edits it counts: no more, no fewer.
    const std::vector<SessionMark> marks = LoadSessionMarks(store);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_GE(marks[0].lastEdit, static_cast<uint32_t>(acknowledged));
    EXPECT_EQ(all.rbegin()->first, marks[0].lastEdit);
}

}  // namespace
