/*
 * One atomic flag for the whole program tells runs to stop; once raised, it stays up until
 * resumeRuns.
 */
#include "formula/run_stop.h"

#include <atomic>

namespace formula {
namespace {

std::atomic<bool>& stopped() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace

void stopAllRuns() { stopped().store(true); }

void resumeRuns() { stopped().store(false); }

bool runsStopped() { return stopped().load(std::memory_order_relaxed); }

}  // namespace formula
