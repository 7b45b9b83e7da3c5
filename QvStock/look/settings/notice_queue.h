// What the program has to tell the user and has not shown yet: entries added from any thread,
// taken by the message thread to be shown, a listener called after each one is added (to have
// them shown). Any thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

template <typename Entry>
class NoticeQueue {
public:
    // Adds the entry, then calls the listener on this thread (outside the lock).
    void add(Entry entry) {
        std::function<void()> toCall;
        {
            std::lock_guard<std::mutex> lock(mutex);
            unshown.push_back(std::move(entry));
            toCall = listener;
        }
        if (toCall)
            toCall();
    }

    // The entries not shown yet, in the order they came; from now on they count as shown.
    std::vector<Entry> takeUnshown() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Entry> taken;
        taken.swap(unshown);
        return taken;
    }

    // An empty function stops the calls.
    void setListener(std::function<void()> newListener) {
        std::lock_guard<std::mutex> lock(mutex);
        listener = std::move(newListener);
    }

private:
    std::mutex mutex;
    std::vector<Entry> unshown;
    std::function<void()> listener;
};
