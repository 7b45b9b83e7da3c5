// The outside programs that web pages have the program start (the chat helper's page opens in the
// user's browser through the desktop's opener). A page may ask in a loop; each kind of start is
// held to one at a time (a request while the last start of its kind still runs is refused) and to
// kMaxPerMinute starts a minute. A start runs on a thread of its own, so the message thread never
// waits for it. Refusals are logged. Any thread.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class OutsideStarts {
public:
    using Clock = std::chrono::steady_clock;
    // Starts the program and returns at once: true when it started, in which case ended is
    // called (on any thread) once the program has ended; false when it could not start.
    using Start = std::function<bool(std::function<void()> ended)>;

    // Far above what a person asks for by hand, far below what a page in a loop would start.
    static constexpr int kMaxPerMinute = 5;

    // The one the pages use.
    static OutsideStarts& shared();

    explicit OutsideStarts(std::function<Clock::time_point()> clock = Clock::now);

    // Runs start on a thread of its own unless a start of the kind still runs or the kind has had
    // kMaxPerMinute starts in the last minute; false (logged) when refused.
    bool request(const std::string& kind, Start start);

private:
    struct Kind {
        bool running = false;
        std::deque<Clock::time_point> recent;
    };
    // Shared with the threads of the starts, which may end after this.
    struct State {
        std::mutex mutex;
        std::map<std::string, Kind> kinds;
    };

    const std::function<Clock::time_point()> clock;
    const std::shared_ptr<State> state = std::make_shared<State>();
};
