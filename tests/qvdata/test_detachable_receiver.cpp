// The base of the program's receivers: replies reach the owner only while attached, and detach
// returns only after a forward under way has ended, so an owner that detached may go at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QvData2/detachable_receiver.h"

namespace {

// Notes what happens, in order, from any thread.
class Journal {
public:
    void note(const std::string& event) {
        {
            const std::lock_guard<std::mutex> guard(lock);
            events.push_back(event);
        }
        changed.notify_all();
    }
    bool awaitEvent(const std::string& event) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(30), [&] {
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }
    std::vector<std::string> all() {
        const std::lock_guard<std::mutex> guard(lock);
        return events;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> events;
};

// Forwards every reply's id to the journal; a reply with id 0 holds its forward until released.
class Probe : public DetachableReceiver {
public:
    explicit Probe(Journal& journal) : journal(journal) {}

    void recv(int qid, unsigned short, int, const char*, int) override {
        whileAttached([&] {
            if (qid == 0) {
                journal.note("held");
                std::unique_lock<std::mutex> guard(gate);
                opened.wait(guard, [&] { return released; });
            }
            journal.note("reply " + std::to_string(qid));
        });
    }

    void release() {
        {
            const std::lock_guard<std::mutex> guard(gate);
            released = true;
        }
        opened.notify_all();
    }

private:
    Journal& journal;
    std::mutex gate;
    std::condition_variable opened;
    bool released = false;
};

TEST(DetachableReceiver, ForwardsUntilDetachedAndNothingAfter) {
    Journal journal;
    Probe probe(journal);
    probe.recv(1, 5, 0, nullptr, 0);
    probe.detach();
    probe.recv(2, 5, 0, nullptr, 0);
    probe.detach();
    EXPECT_EQ(journal.all(), std::vector<std::string>{"reply 1"});
}

TEST(DetachableReceiver, DetachReturnsOnlyAfterTheForwardUnderWay) {
    Journal journal;
    Probe probe(journal);
    std::thread responseThread([&] { probe.recv(0, 5, 0, nullptr, 0); });
    ASSERT_TRUE(journal.awaitEvent("held")) << "the reply never reached the forward";

    std::thread owner([&] {
        journal.note("detaching");
        probe.detach();
        journal.note("detached");
    });
    ASSERT_TRUE(journal.awaitEvent("detaching")) << "the owner never began to detach";
    probe.release();
    owner.join();
    responseThread.join();

    probe.recv(3, 5, 0, nullptr, 0);
    EXPECT_EQ(journal.all(), (std::vector<std::string>{"held", "detaching", "reply 0", "detached"}));
}

}  // namespace
