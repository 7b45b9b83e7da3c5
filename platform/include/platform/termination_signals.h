// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), turned into a call on a
// thread of its own so that the program can shut down in order. The signal handler does no
// work: it writes the signal's number into a pipe, which the watcher thread reads.
// One watcher at a time per process; the signals' earlier handlers come back when it is
// destroyed.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/owned_fd.h"

namespace platform {

class TerminationSignals {
public:
    // onSignal runs on the watcher thread (named "signals"), once per signal received, with its
    // number.
    using Handler = std::function<void(int signal)>;

    explicit TerminationSignals(Handler onSignal, const std::vector<int>& signals = {SIGTERM, SIGINT, SIGHUP});
    // Puts the earlier handlers back, then ends the watcher thread; a signal that arrives
    // meanwhile reaches the earlier handler or is still handed to onSignal.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the watcher could not be set up (another one is active, or no pipe or
    // handler could be made); error() says why, and the signals keep their handlers.
    bool active() const { return active_; }
    const std::string& error() const { return error_; }

private:
    void watch();
    void restoreHandlers();

    const Handler onSignal_;
    std::vector<std::pair<int, struct sigaction>> previous_;
    detail::Fd readFd_;
    detail::Fd writeFd_;
    bool active_ = false;
    std::string error_;
    std::thread watcher_;
};

}  // namespace platform
