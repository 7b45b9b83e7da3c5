// SIGINT and SIGTERM as the way a stand-in is told to stop: constructed before any thread
// starts, it blocks both for every thread, so only wait() receives them.
#pragma once

#include <csignal>

namespace qvservice {

class StopSignals {
public:
    StopSignals();
    // Returns once SIGINT or SIGTERM arrived.
    void wait();

private:
    sigset_t signals_;
};

}  // namespace qvservice
