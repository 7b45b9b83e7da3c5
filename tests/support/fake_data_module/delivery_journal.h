// What happens around a delivery of the data module, noted in order from any thread, and a gate
// that holds a delivery under way until the test releases it: the tests of detaching a callback
// while a call is on its way use it.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class DeliveryJournal {
public:
    void note(const std::string& event) {
        {
            const std::lock_guard<std::mutex> guard(lock);
            events.push_back(event);
        }
        changed.notify_all();
    }

    // Whether the event was noted within 30 seconds.
    bool awaitEvent(const std::string& event) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(30), [&] {
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }

    // Notes "held", then waits until release.
    void hold() {
        note("held");
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return released; });
    }

    void release() {
        {
            const std::lock_guard<std::mutex> guard(lock);
            released = true;
        }
        changed.notify_all();
    }

    std::vector<std::string> all() {
        const std::lock_guard<std::mutex> guard(lock);
        return events;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> events;
    bool released = false;
};
