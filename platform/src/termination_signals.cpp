#include "platform/termination_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The pipe's write end while a watcher is active, -1 otherwise: all the handler needs.
std::atomic<int> gWriteFd{-1};

// The byte that tells the watcher thread to end; no signal has the number 0.
constexpr unsigned char kStop = 0;

extern "C" void onTerminationSignal(int signal) {
    const int savedErrno = errno;
    const int fd = gWriteFd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe drops the byte: the watcher has a backlog of signals to handle anyway.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(Handler onSignal, const std::vector<int>& signals)
    : onSignal_(std::move(onSignal)) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error_ = std::string("no pipe for the signals: ") + std::strerror(errno);
        return;
    }
    readFd_.reset(fds[0]);
    writeFd_.reset(fds[1]);
    ::fcntl(writeFd_.get(), F_SETFL, ::fcntl(writeFd_.get(), F_GETFL) | O_NONBLOCK);
    int expected = -1;
    if (!gWriteFd.compare_exchange_strong(expected, writeFd_.get())) {
        error_ = "another watcher of the termination signals is active";
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : signals) {
        struct sigaction old {};
        if (::sigaction(signal, &action, &old) != 0) {
            error_ = "cannot handle signal " + std::to_string(signal) + ": " + std::strerror(errno);
            restoreHandlers();
            gWriteFd.store(-1);
            return;
        }
        previous_.emplace_back(signal, old);
    }
    active_ = true;
    watcher_ = std::thread([this] { watch(); });
}

TerminationSignals::~TerminationSignals() {
    if (active_) {
        restoreHandlers();
        gWriteFd.store(-1);
        // Blocking write: the stop byte must reach the watcher even behind a backlog.
        ::fcntl(writeFd_.get(), F_SETFL, ::fcntl(writeFd_.get(), F_GETFL) & ~O_NONBLOCK);
        [[maybe_unused]] const ssize_t written = ::write(writeFd_.get(), &kStop, 1);
        watcher_.join();
    }
}

void TerminationSignals::restoreHandlers() {
    for (const auto& [signal, old] : previous_) ::sigaction(signal, &old, nullptr);
    previous_.clear();
}

void TerminationSignals::watch() {
    // Named, so that a look at the process's threads (a debugger, top, a test timing the end)
    // tells the watcher from the others.
    ::pthread_setname_np(::pthread_self(), "signals");
    while (true) {
        unsigned char number = kStop;
        const ssize_t got = ::read(readFd_.get(), &number, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1 || number == kStop) return;
        if (onSignal_) onSignal_(number);
    }
}

}  // namespace platform
