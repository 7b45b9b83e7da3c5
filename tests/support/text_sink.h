// Waiting helpers of the tests: a bounded wait for a condition, whether a thread sleeps in a wait,
// a thread held until let go, and receivers of pushed texts and connection statuses.
#pragma once

#include "QvData2/callbacks.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// Upper bound of every wait: the sanitizer builds on two busy cores, a dozen subscriptions at
// once, need well over 15 s now and then.
constexpr std::chrono::seconds kWait{60};

// Polls predicate until it holds; false when limit passed first.
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether the thread of that id (gettid) sleeps in a wait: its state in /proc is 'S'. A test whose
// thread has nothing else to sleep on learns so that the thread has come to the wait it tests.
inline bool asleep(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "tid (name) state ...": the name may hold blanks and parentheses of its own.
    const auto nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

// Holds the first thread that calls holdOnce until release(); later calls pass at once.
class HoldOnce {
public:
    void holdOnce() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (used_) return;
        used_ = true;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    // Whether a thread was held within kWait.
    bool waitHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kWait, [this] { return held_; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false;
    bool held_ = false;
    bool released_ = false;
};

// Records the connection statuses reported to it; asks for a one-second reconnect interval.
class StatusRecorder : public Quote_conn_callback {
public:
    StatusRecorder() { reconnectInterval = 1; }
    void onStatus(unsigned short status) override {
        std::lock_guard<std::mutex> lock(mutex_);
        statuses_.push_back(status);
    }
    std::vector<unsigned short> statuses() {
        std::lock_guard<std::mutex> lock(mutex_);
        return statuses_;
    }

private:
    std::mutex mutex_;
    std::vector<unsigned short> statuses_;
};

// Collects the texts handed to it, from any thread.
class TextSink : public Halvor_recv_callback {
public:
    void recv(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(text);
        arrived_.notify_all();
    }
    bool waitForCount(std::size_t count, std::chrono::milliseconds limit = kWait) {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return texts_.size() >= count; });
    }
    std::vector<std::string> texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> texts_;
};

// Holds the thread that hands it a text (the response worker) until released.
class StuckPushReceiver : public Halvor_recv_callback {
public:
    void recv(const std::string&) override {
        entered = true;
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [this] { return free_; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_ = true;
        }
        released_.notify_all();
    }
    std::atomic<bool> entered{false};

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool free_ = false;
};

}  // namespace qvtest
