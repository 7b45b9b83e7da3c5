/*
 * Starts a separate upgrade program and listens on a local stream socket, here called the pipe,
 * for its one-byte verdict. The constructor first moves a new copy of that program into place if
 * its digest matches, then opens the pipe, starts the program and hands the pipe to a reader
 * thread. That thread accepts only the started process and ends at a verdict or when woken. The
 * destructor joins it before it uses the connection itself to say goodbye. A failure on the way is
 * logged, not thrown, and leaves the launcher without a started program or with the old copy.
 */
#include "platform/upgrade_launcher.h"

#include "local_socket.h"
#include "platform/private_folder.h"
#include "platform/process.h"
#include "platform/sha256.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The first three are received from the upgrade program, the goodbye is sent to it; both sides
// must agree on the values.
constexpr unsigned char kByteUpdateReady = 1;
constexpr unsigned char kByteNothingToDo = 2;
constexpr unsigned char kByteNothing = 0;
constexpr unsigned char kByteGoodbye = 16;
// Covers the whole goodbye, the wait for a connection included, so it bounds how long that step
// can hold up the destructor.
constexpr std::chrono::milliseconds kGoodbyeLimit{200};

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Never below 0, because poll takes a negative timeout as waiting without end.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

}  // namespace

UpgradeConfig upgradeConfigFromSettings(const Settings& settings) {
    UpgradeConfig config;
    config.executable = currentExecutablePath();
    const auto executableFolder = config.executable.parent_path();
    const std::filesystem::path folder = settings.getString("upgrade.folder");
    // A relative setting counts from the executable's folder, an absolute one replaces it:
    // "/opt/app" with "../up" gives "/opt/up". The dots are resolved in the text alone, without
    // looking at the disk.
    config.upgradeFolder = (folder.empty() ? executableFolder : executableFolder / folder).lexically_normal();
    config.expectedSha256 = settings.getString("upgrade.sha256");
    config.pipeFolder = defaultPrivateFolder();
    return config;
}

struct UpgradeLauncher::Impl {
    Impl(UpgradeConfig config_, UpdateReady onUpdateReady_)
        : config(std::move(config_)), onUpdateReady(std::move(onUpdateReady_)) {}

    // True when the target is the new copy afterwards; false leaves the old one in place.
    bool replaceUpgrader(const std::filesystem::path& newUpgrader);
    bool openPipe();
    void startUpgrader();
    void run();
    // One byte from the upgrade program; true when reading is over.
    bool handleByte(unsigned char byte);
    // Takes the upgrade program's connection from those waiting and refuses any other.
    void acceptWaiting();
    void sayGoodbye();

    const UpgradeConfig config;
    const UpdateReady onUpdateReady;
    // Written by the reader and read by callers on other threads, hence atomic. Until a verdict
    // comes, the answer is that the program may run.
    std::atomic<int> state{kStateMayRun};
    std::unique_ptr<detail::LocalListener> pipe;
    detail::Fd connection;  // the upgrade program's end; the reader's until it is joined
    // Makes poll in run() return when the destructor wants the reader to end.
    detail::Waker waker;
    std::unique_ptr<ChildProcess> upgrader;
    std::thread reader;
};

bool UpgradeLauncher::Impl::replaceUpgrader(const std::filesystem::path& newUpgrader) {
    // Only upgrade programs that we start are ever ended, and none is running yet: a running
    // "Upgrade" of another program keeps its old file, which the move below does not touch.
    const auto target = config.upgradeFolder / kUpgraderName;
    const auto digest = sha256OfFile(newUpgrader);
    if (!digest) {
        QV_LOG_AT(detail::logger(), log::Level::Error,
                  "upgrade: cannot read " << newUpgrader.string() << "; " << target.string() << " kept");
        return false;
    }
    // With no digest configured the new copy is refused, not taken unchecked. The setting may be
    // in upper case; the computed digest is in lower case.
    if (config.expectedSha256.empty() || *digest != lowerCase(config.expectedSha256)) {
        QV_LOG_AT(detail::logger(), log::Level::Error,
                  "upgrade: SHA-256 of " << newUpgrader.string() << " is " << *digest
                                         << ", not the expected \"" << config.expectedSha256 << "\" (upgrade.sha256); "
                                         << target.string() << " kept");
        return false;
    }
    std::error_code error;
    // Both names may already lead to one file, and then there is nothing to move. If the target
    // does not exist, this gives false and the rename goes ahead.
    if (std::filesystem::equivalent(newUpgrader, target, error)) return true;
    std::filesystem::rename(newUpgrader, target, error);
    if (error) {
        QV_LOG_AT(detail::logger(), log::Level::Error,
                  "upgrade: cannot move " << newUpgrader.string() << " to " << target.string() << ": "
                                          << error.message());
        return false;
    }
    QV_LOG_AT(detail::logger(), log::Level::Info, "upgrade: " << target.string() << " replaced by its new copy");
    return true;
}

// The process id keeps the names of several running instances apart in the shared folder.
std::string UpgradeLauncher::pipeName() { return std::string(kPipeName) + "-" + std::to_string(::getpid()); }

bool UpgradeLauncher::Impl::openPipe() {
    std::string error;
    if (ensurePrivateFolder(config.pipeFolder, &error))
        pipe = detail::LocalListener::open(config.pipeFolder / pipeName(), SOCK_STREAM, &error);
    // Also reached with a refused folder: pipe is then still null and error holds the reason.
    if (!pipe) {
        QV_LOG_AT(detail::logger(), log::Level::Error, "upgrade: no pipe, the upgrade program is not started: " << error);
        return false;
    }
    return true;
}

void UpgradeLauncher::Impl::startUpgrader() {
    const auto program = (config.upgradeFolder / kUpgraderName).string();
    // One argument with three parts: for build 12 and product code 3 it reads
    // "/opt/app/program?12?3". The pipe's path travels in the environment instead.
    const auto argument =
        config.executable.string() + "?" + std::to_string(kBuildNumber) + "?" + std::to_string(kProductCode);
    std::string error;
    upgrader = ChildProcess::start({program, argument}, {{kPipeVariable, pipe->path().string()}}, &error);
    if (!upgrader) QV_LOG_AT(detail::logger(), log::Level::Error, "upgrade: " << error);
}

void UpgradeLauncher::Impl::run() {
    while (true) {
        std::vector<pollfd> waits{{waker.readFd(), POLLIN, 0}, {pipe->fd(), POLLIN, 0}};
        // Added last and only when connected, so that indexes 0 and 1 stay fixed and the size
        // tells whether index 2 exists.
        if (connection.valid()) waits.push_back({connection.get(), POLLIN, 0});
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            QV_LOG_AT(detail::logger(), log::Level::Error, "upgrade: pipe poll failed, errno " << errno);
            return;
        }
        // Looked at before the others, so a request to end wins over a byte that is waiting.
        if (waits[0].revents != 0) return;
        if (waits.size() > 2 && waits[2].revents != 0) {
            unsigned char byte = 0;
            const auto received = ::recv(connection.get(), &byte, 1, MSG_DONTWAIT);
            if (received == 1 && handleByte(byte)) return;
            // The upgrade program went away; it may connect again.
            if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR)) connection.reset();
        }
        // Comes after the read because it may replace connection, while waits[2] still speaks of
        // the old one.
        if (waits[1].revents != 0) acceptWaiting();
    }
}

// The callback runs on the reader thread after state is set, so it must not destroy the launcher,
// which would make the thread join itself. An unknown byte is ignored and reading goes on.
bool UpgradeLauncher::Impl::handleByte(unsigned char byte) {
    if (byte == kByteUpdateReady) {
        state = kStateMayRun;
        if (onUpdateReady) onUpdateReady();
        return true;
    }
    if (byte == kByteNothingToDo || byte == kByteNothing) {
        state = kStateNothingToDo;
        return true;
    }
    return false;
}

void UpgradeLauncher::Impl::acceptWaiting() {
    for (auto waiting = pipe->acceptOne(); waiting.valid(); waiting = pipe->acceptOne()) {
        if (detail::peerIs(waiting.get(), upgrader->pid())) {
            // A later connection from the upgrade program takes the place of an earlier one.
            connection = std::move(waiting);
            continue;
        }
        const auto peer = detail::peerOf(waiting.get());
        QV_LOG_AT(detail::logger(), log::Level::Warn,
                  "upgrade: refused process " << (peer ? peer->pid : 0) << " on the pipe, not the upgrade program "
                                              << upgrader->pid());
    }
}

// Call this only after the reader is joined, since it uses connection and the listener without a
// lock. It is a best effort: a timeout, a poll error or a full socket just drops the goodbye.
void UpgradeLauncher::Impl::sayGoodbye() {
    const auto deadline = Clock::now() + kGoodbyeLimit;
    while (!connection.valid()) {
        pollfd wait{pipe->fd(), POLLIN, 0};
        const int remaining = millisecondsUntil(deadline);
        if (remaining == 0 || ::poll(&wait, 1, remaining) <= 0) return;
        acceptWaiting();
    }
    pollfd wait{connection.get(), POLLOUT, 0};
    if (::poll(&wait, 1, millisecondsUntil(deadline)) <= 0 || (wait.revents & POLLOUT) == 0) return;
    const unsigned char byte = kByteGoodbye;
    // MSG_NOSIGNAL turns a closed peer into an error result; otherwise SIGPIPE could end this
    // process.
    [[maybe_unused]] const auto sent = ::send(connection.get(), &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

UpgradeLauncher::UpgradeLauncher(UpgradeConfig config, UpdateReady onUpdateReady)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(onUpdateReady))) {
    const auto newUpgrader = impl_->config.upgradeFolder / kNewUpgraderName;
    std::error_code error;
    // The result is not needed: if the copy is refused, the program already in place is started.
    if (std::filesystem::is_regular_file(newUpgrader, error)) impl_->replaceUpgrader(newUpgrader);
    // The pipe must be open before the program starts, because the program is given its path and
    // may connect at once.
    if (!impl_->openPipe()) return;
    impl_->startUpgrader();
    // Started last, so pipe and upgrader are already set when the thread reads them. It holds a
    // plain pointer to Impl, which the join in the destructor keeps valid.
    if (impl_->upgrader) impl_->reader = std::thread([impl = impl_.get()] { impl->run(); });
}

UpgradeLauncher::~UpgradeLauncher() {
    if (impl_->reader.joinable()) {
        impl_->waker.wake();
        impl_->reader.join();
    }
    if (impl_->upgrader) {
        impl_->sayGoodbye();
        impl_->upgrader->isRunning();  // reaps it when it has ended already
    }
}

int UpgradeLauncher::getUpgradeState() const { return impl_->state.load(); }

// Stays true after the program has ended; it tells only that the start succeeded.
bool UpgradeLauncher::isStarted() const { return impl_->upgrader != nullptr; }

pid_t UpgradeLauncher::upgraderPid() const { return impl_->upgrader ? impl_->upgrader->pid() : 0; }

// May block while the program is given time to react to SIGTERM.
void UpgradeLauncher::endUpgradeProgram() {
    if (impl_->upgrader) impl_->upgrader->end();
}

}  // namespace platform
