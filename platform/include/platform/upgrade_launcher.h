// The upgrade launcher: puts a newly delivered upgrade program in place, starts the upgrade
// program "Upgrade" as our child and listens to it on a pipe of its own.
//
// The pipe is a local stream socket named pipeName() ("upgrade-" and our process id) in our
// private folder, so that each copy of the program running for the user has its own; the child finds it
// through the environment variable kPipeVariable, and only that child may connect. Messages are
// single bytes: from the upgrade program 1 (an update is ready: the program is to log out and
// quit), 2 or 0 (nothing to do), anything else is skipped; to it 16 when the launcher goes, that
// is when the program ends.
#pragma once

#include "platform/settings.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct UpgradeConfig {
    std::filesystem::path upgradeFolder;  // holds "Upgrade" and a delivered "Upgrade_New"
    std::filesystem::path executable;     // the running program, named to the upgrade program
    std::filesystem::path pipeFolder;     // private folder of the pipe
    std::string expectedSha256;           // digest "Upgrade_New" must have to replace "Upgrade"
};

// For the running program: "upgrade.folder" (relative to the executable's folder; the
// executable's folder itself when absent), "upgrade.sha256", and the default private folder.
UpgradeConfig upgradeConfigFromSettings(const Settings& settings);

class UpgradeLauncher {
public:
    // The pipe's name: kPipeName, "-" and the process id.
    static constexpr const char* kPipeName = "upgrade";
    static std::string pipeName();
    static constexpr const char* kPipeVariable = "QV_UPGRADE_PIPE";
    static constexpr const char* kUpgraderName = "Upgrade";
    static constexpr const char* kNewUpgraderName = "Upgrade_New";
    // The numbers after the executable's path in the upgrade program's argument; the build
    // number is the last part of the program's version.
    static constexpr int kBuildNumber = QV_BUILD_NUMBER;
    static constexpr int kProductCode = 68;

    // Upgrade states: the upgrade program may still run (at start, and after byte 1), or has
    // nothing to do (after byte 0 or 2).
    static constexpr int kStateMayRun = 1;
    static constexpr int kStateNothingToDo = 2;

    // Called once, on the pipe's reader thread, when the upgrade program reports an update. It
    // hands over to the owner's thread; it must not destroy the launcher itself.
    using UpdateReady = std::function<void()>;

    // Does the whole start-up: replaces "Upgrade" by "Upgrade_New" when its SHA-256 digest is
    // the expected one (otherwise "Upgrade" stays as it is and the refusal is logged),
    // creates the pipe, starts "Upgrade" with the argument "<executable>?186?68" and starts
    // reading. When the pipe cannot be created (its name held by something else, folder not
    // private) nothing is started. Failures are logged under the logger "platform".
    UpgradeLauncher(UpgradeConfig config, UpdateReady onUpdateReady);

    // Stops the reader, writes the byte 16 to the upgrade program (waiting at most 200 ms, also
    // for it to connect) and closes the pipe. The upgrade program is left running.
    ~UpgradeLauncher();
    UpgradeLauncher(const UpgradeLauncher&) = delete;
    UpgradeLauncher& operator=(const UpgradeLauncher&) = delete;

    // Any thread; the other operations belong to the owner's thread.
    int getUpgradeState() const;

    // Whether the pipe was created and the upgrade program started.
    bool isStarted() const;
    // The upgrade program's process id; 0 when none was started.
    pid_t upgraderPid() const;

    // Ends the upgrade program we started, by its process id; no other process, whatever its name.
    void endUpgradeProgram();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
