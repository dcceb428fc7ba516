// Playing together on loopback: the time from one player's edit to a
// second player's copy showing it (1 000 placements one after another:
// the median and the slowest, in ms), and the bytes a join of the 53 108-block
// reference hull takes (ENet's own included). The server and the second
// player are processes of their own; every loop services its link every
// 0.2 ms (the game's network step runs every 10 ms, which adds up to 10 ms
// at each end).
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "building/edit_request.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/platform.h"
#include "io/ship_file.h"
#include "net/client_link.h"
#include "net/net_server.h"
#include "net/server_world.h"
#include "scene_ships.h"
#include "world/ship_list.h"

namespace {

constexpr int kEdits = 1000;
std::string ready;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

bool ReadAll(int fd, void* out, size_t size) {
    auto* at = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = read(fd, at, size);
        if (n <= 0) return false;
        at += n, size -= static_cast<size_t>(n);
    }
    return true;
}

// A server child serving server/; its port comes back through the pipe.
pid_t ForkServer(uint16_t& port) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        NetServer server;
        Paths.saves = "server";
        if (!OpenServerWorld() || !StartServer(server, "127.0.0.1", 0, "server/.transfer")) _exit(1);
        const uint16_t p = server.host->address.port;
        if (write(fds[1], &p, sizeof p) != sizeof p) _exit(1);
        for (;;) ServiceServer(server, 1, PlatformSeconds());
    }
    close(fds[1]);
    const bool got = ReadAll(fds[0], &port, sizeof port);
    close(fds[0]);
    return got ? pid : -1;
}

void ServiceUntil(bool (*done)(), double seconds) {
    const double end = Now() + seconds;
    while (!done() && Now() < end) {
        ServiceClientLink(PlatformSeconds());
        usleep(200);
    }
}

bool Joined() { return LinkStateNow() == LinkState::Joined; }
bool Answered() { return LinkEditsAnswered(); }
bool BothListed() { return LinkPlayers().size() == 2; }

// The watching player: the time each step came, back through the pipe.
pid_t ForkWatcher(uint16_t port, int& timesFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        StartJoin("127.0.0.1:" + std::to_string(port), "Watcher", PlatformSeconds());
        ServiceUntil(Joined, 10.0);
        // The server's steps count from 1 at its start, and every one is an edit here.
        const uint32_t base = 0;
        std::vector<double> seen(kEdits, 0.0);
        for (uint32_t last = base; last < base + kEdits;) {
            ServiceClientLink(PlatformSeconds());
            for (uint32_t now = LinkAppliedSequence(); last < now; ++last) seen[last - base] = Now();
            usleep(200);
        }
        _exit(write(fds[1], seen.data(), sizeof(double) * kEdits) > 0 ? 0 : 1);
    }
    close(fds[1]);
    timesFd = fds[0];
    return pid;
}

void WriteFloorShip() {
    StartShipList();
    const SceneRows rows;
    for (int x = 5000; x < 5040; ++x)
        for (int z = 5000; z < 5040; ++z) PlaceBlockAt(WorldShips.Ships[0], Whole(rows.cube, rows.steel), x, 5000, z);
    SaveShipFile(WorldShips.Ships[0], "server/Floor.sts");
}

// A fresh working folder for one run.
void EnterScratch(const char* name) {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/quarnel-bench-" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/server");
    if (chdir(dir.c_str()) != 0) std::abort();
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void BM_EditToSeen(benchmark::State& state) {
    if (!ready.empty()) return state.SkipWithError(ready.c_str());
    EnterScratch("edits");
    WriteFloorShip();
    uint16_t port = 0;
    const pid_t server = ForkServer(port);
    int timesFd = -1;
    const pid_t watcher = ForkWatcher(port, timesFd);
    StartJoin("127.0.0.1:" + std::to_string(port), "Builder", PlatformSeconds());
    ServiceUntil(Joined, 10.0);
    ServiceUntil(BothListed, 10.0);  // the watcher counts from the first edit
    std::vector<double> sent(kEdits), seen(kEdits);
    for (auto _ : state) {
        for (int i = 0; i < kEdits; ++i) {
            EditRequest r{EditKind::Place, 0};
            r.target = Cell{5000 + i % 32, 5001, 5000 + i / 32};
            r.aimed = Cell{r.target.x, 5000, r.target.z};
            r.templ = Whole(SceneRows{}.cube, SceneRows{}.steel);
            r.eye[0] = r.target.x + 0.5f, r.eye[1] = 5004.0f, r.eye[2] = r.target.z + 0.5f;
            sent[i] = Now();
            SubmitEdit(r, PlatformSeconds());
            ServiceUntil(Answered, 10.0);
        }
    }
    ReadAll(timesFd, seen.data(), sizeof(double) * kEdits);
    std::vector<double> ms(kEdits);
    for (int i = 0; i < kEdits; ++i) ms[i] = (seen[i] - sent[i]) * 1000.0;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[kEdits / 2];
    state.counters["slowest_ms"] = ms.back();
    LeaveServer();
    waitpid(watcher, nullptr, 0);
    Stop(server);
}
BENCHMARK(BM_EditToSeen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JoinReferenceHull(benchmark::State& state) {
    if (!ready.empty()) return state.SkipWithError(ready.c_str());
    EnterScratch("join");
    StartShipList();
    const int blocks = BuildReferenceHull(WorldShips.Ships[0], SceneRows{});
    SaveShipFile(WorldShips.Ships[0], "server/Hull.sts");
    uint16_t port = 0;
    const pid_t server = ForkServer(port);
    uint64_t bytes = 0;
    for (auto _ : state) {
        StartJoin("127.0.0.1:" + std::to_string(port), "Joiner", PlatformSeconds());
        ServiceUntil(Joined, 30.0);
        bytes = LinkBytesReceived();
        LeaveServer();
    }
    state.counters["blocks"] = blocks;
    state.counters["join_bytes"] = static_cast<double>(bytes);
    Stop(server);
}
BENCHMARK(BM_JoinReferenceHull)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ErrorLogToFile(false);
    if (chdir(QUARNEL_SOURCE_DIR) != 0 || LoadMaterialTable() == 0 || LoadComponentTable() == 0) {
        ready = "the definitions in config/ cannot be loaded (build the content first)";
    } else if (!SceneRows{}.Complete()) {
        ready = "config/ lacks the cube, the lamp, steel or glass";
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
