/*
 * Admits or refuses a start under the mutex, then runs it on a detached thread. The running mark
 * set on admission is cleared by the ended callback, which may come from another thread.
 */
#include "web/bridge/outside_starts.h"

#include <thread>

#include "platform/log.h"

namespace {

void logRefusal(const std::string& kind, const std::string& why) {
    QV_LOG_AT(platform::log::createLogger("QvStock"), platform::log::Level::Warn,
              "a web page asked to start " << kind << " " << why << "; refused");
}

}  // namespace

OutsideStarts& OutsideStarts::shared() {
    static OutsideStarts starts;
    return starts;
}

OutsideStarts::OutsideStarts(std::function<Clock::time_point()> clockToUse) : clock(std::move(clockToUse)) {}

bool OutsideStarts::request(const std::string& kind, Start start) {
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        auto& entry = state->kinds[kind];
        const auto now = clock();
        // A start stops counting at a full minute: after five at 0, 10, 20, 30 and 40 s, a request
        // at 59 s is refused, one at 60 s passes.
        while (!entry.recent.empty() && now - entry.recent.front() >= std::chrono::minutes(1))
            entry.recent.pop_front();
        if (entry.running) {
            logRefusal(kind, "while the last one still runs");
            return false;
        }
        if (entry.recent.size() >= static_cast<std::size_t>(kMaxPerMinute)) {
            logRefusal(kind, "more often than " + std::to_string(kMaxPerMinute) + " times a minute");
            return false;
        }
        entry.running = true;
        entry.recent.push_back(now);
    }
    // The thread keeps its own share of the state, so ended may run after this object is gone. The
    // lock is free by now, which ended needs.
    std::thread([state = state, kind, start = std::move(start)] {
        const auto ended = [state, kind] {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->kinds[kind].running = false;
        };
        if (!start(ended))
            ended();
    }).detach();
    return true;
}
