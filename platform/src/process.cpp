/*
 * Starts a program as a child process and follows it to its end; beside that it collects left-over
 * children and finds this program's own path through /proc. ChildProcess::start builds the
 * argument and environment arrays and spawns. From then on isRunning(), wait() and end() all learn
 * of the child's end through reap(). The kernel hands out a child's status once, so reap() keeps
 * it in status_ and later calls answer from there.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// Our environment with the extra entries put over it.
std::vector<std::string> childEnvironment(const ChildProcess::Environment& extra) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // An entry without '=' counts as all name: find gives npos and substr takes the whole
        // text.
        const auto name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [extraName, value] : extra) replaced = replaced || extraName == name;
        if (!replaced) entries.push_back(text);
    }
    for (const auto& [name, value] : extra) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn is done. The null at the end marks where the array stops.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Spawn settings: no inherited descriptors beyond the standard three, every signal at its
// default disposition and none blocked, whatever this process set for itself.
class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        // Without these flags the two signal sets would be stored but not applied.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

ExitStatus statusFrom(int raw) {
    ExitStatus status;
    if (WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        status.signal = WTERMSIG(raw);
    }
    return status;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& args, const Environment& extra,
                                                  std::string* error) {
    if (args.empty() || args.front().empty()) {
        if (error) *error = "no program to start";
        return nullptr;
    }
    auto argTexts = args;
    auto envTexts = childEnvironment(extra);
    auto argv = pointersTo(argTexts);
    auto envp = pointersTo(envTexts);
    SpawnSettings settings;
    pid_t pid = 0;
    // Looks in PATH when the name has no slash, and returns the error number instead of setting
    // errno.
    const int result = posix_spawnp(&pid, argv[0], &settings.actions, &settings.attributes, argv.data(), envp.data());
    if (result != 0) {
        if (error) *error = "cannot start " + args.front() + ": " + std::strerror(result);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid));
}

ChildProcess::~ChildProcess() = default;

// True once the child has ended. Without block, waitpid gives 0 for a child that still runs, and
// the answer is false.
bool ChildProcess::reap(bool block) {
    if (status_) return true;
    int raw = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &raw, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid_) {
        status_ = statusFrom(raw);
        return true;
    }
    if (result < 0) {
        // Reaped elsewhere: it has ended, and its id may already be another process's.
        status_ = ExitStatus{};
        return true;
    }
    return false;
}

bool ChildProcess::isRunning() { return !reap(false); }

// Polls every 5 ms and asks before it looks at the clock, so a limit of 0 still makes one check.
// At the limit it returns nullopt and leaves the child running.
std::optional<ExitStatus> ChildProcess::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

// True only if the child ended after a signal sent from here; one found ended beforehand gives
// false. The last reap may block, since SIGKILL cannot be caught or ignored.
bool ChildProcess::end(std::chrono::milliseconds grace) {
    if (reap(false)) return false;
    if (::kill(pid_, SIGTERM) != 0) return false;
    if (wait(grace)) return true;
    if (::kill(pid_, SIGKILL) != 0) return false;
    return reap(true);
}

// The kernel keeps at most 15 characters of a program's name here, so a longer name finds no
// child.
int reapLeftChildren(const std::string& name) {
    int reaped = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        // "pid (name) state parent ...": the name may hold blanks and parentheses, the last ")"
        // ends it.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open || close + 4 > line.size())
            continue;
        // In "42 (a b) Z 7" the last parenthesis is at 7, the state at 9 and the parent's id at
        // 11.
        const char state = line[close + 2];
        const long parent = std::strtol(line.c_str() + close + 4, nullptr, 10);
        if (state != 'Z' || parent != ::getpid() || line.compare(open + 1, close - open - 1, name) != 0) continue;
        const auto pid = static_cast<pid_t>(std::strtol(line.c_str(), nullptr, 10));
        // This uses up the status: a ChildProcess with the same pid then finds nothing to wait for
        // and stores an empty ExitStatus.
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == pid) ++reaped;
    }
    return reaped;
}

std::string currentExecutablePath() {
    std::string path(4096, '\0');
    const auto length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path without an error, so a full buffer counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

}  // namespace platform
