// Child programs: started from an argument vector (never through a shell), ended by their own
// process id only, and waited for. A child is only ever signalled while it has not been reaped,
// so its process id cannot have been given to another process in between.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// How a child ended: its exit code, or the signal that ended it.
struct ExitStatus {
    bool exited = false;  // true: ended by itself with code; false: ended by signal
    int code = 0;
    int signal = 0;
};

class ChildProcess {
public:
    // Extra environment entries (name, value) given to the child on top of ours.
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts args[0] (a path, or a name looked up in PATH when it holds no "/") with the whole
    // vector as its arguments, each element reaching the child as one argument, unchanged. The
    // child inherits none of our file descriptors beyond 0, 1 and 2. Null, with error set, when
    // the vector is empty or the program cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args, const Environment& extra = {},
                                               std::string* error = nullptr);

    // Leaves a child that still runs running; it is not waited for.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // True while the child runs; reaps it once it has ended.
    bool isRunning();

    // Waits at most limit for the child to end; its status, or nothing when it still runs.
    std::optional<ExitStatus> wait(std::chrono::milliseconds limit);

    // Ends this child, and no other process: asks it to end (SIGTERM), waits at most grace,
    // then forces it (SIGKILL), and reaps it. False when it could not be ended or was gone
    // already before the call.
    bool end(std::chrono::milliseconds grace = std::chrono::milliseconds(500));

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    bool reap(bool block);

    const pid_t pid_;
    std::optional<ExitStatus> status_;
};

// Reaps the children of this process that have ended under the name (as the system names a
// process, at most 15 characters) and that nobody waits for: what a library started and left
// behind (JUCE asks "gsettings" for the desktop's settings, gives up after 200 ms and never reaps
// it then). A ChildProcess is never of such a name. The number reaped.
int reapLeftChildren(const std::string& name);

// The full path of the running program's executable; empty when it cannot be read.
std::string currentExecutablePath();

}  // namespace platform
