#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// This process's environment with the setup's changes, as NAME=value lines.
std::vector<std::string> ChildEnvironment(const ChildSetup& setup) {
    std::map<std::string, std::string> set = setup.environment;
    if (!setup.display.empty()) set["DISPLAY"] = setup.display;
    std::vector<std::string> lines;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string line = *entry;
        const std::string name = line.substr(0, line.find('='));
        const bool dropped = std::find(setup.unset.begin(), setup.unset.end(), name) != setup.unset.end();
        if (!dropped && set.count(name) == 0) lines.push_back(line);
    }
    for (const auto& [name, value] : set) lines.push_back(name + "=" + value);
    return lines;
}

// Pointers into the strings, ended by a null as exec wants them.
std::vector<char*> NullEnded(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup) {
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = ChildEnvironment(setup);
    const std::vector<char*> argv = NullEnded(argStrings);
    const std::vector<char*> envp = NullEnded(envStrings);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!setup.output.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    if (!setup.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup)
    : pid_(Spawn(program, args, setup)), display_(setup.display) {}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    Wait();
}

bool ChildProcess::Ended() const {
    siginfo_t info{};
    return pid_ <= 0 || (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_);
}

bool ChildProcess::WaitUntil(const std::function<bool()>& condition, double seconds) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < limit) {
        if (condition()) return true;
        if (Ended()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool ChildProcess::WaitForText(const std::string& path, const std::string& text, double seconds) const {
    return WaitUntil([&] { return ReadWholeFile(path).find(text) != std::string::npos; }, seconds);
}

void ChildProcess::Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    pid_ = -1;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ChildProcess::Stop(int signal) {
    Signal(signal);
    return Wait();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
