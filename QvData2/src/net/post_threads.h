// Runs jobs each on a thread of its own and waits for them when closed, so that no job
// outlives its owner.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qvdata {

class PostThreads {
public:
    PostThreads() = default;
    ~PostThreads();
    PostThreads(const PostThreads&) = delete;
    PostThreads& operator=(const PostThreads&) = delete;

    // Starts job on a new thread; false (and nothing started) once closed.
    bool run(std::function<void()> job);

    // Takes no more jobs; the running ones see closed() from now on.
    void stopTaking();

    // Takes no more jobs and waits for the running ones to end.
    void close();

    // True from stopTaking() or the start of close() on; a job asks before it hands anything back.
    bool closed() const { return closed_.load(); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::mutex mutex_;  // guards workers_ and the step from open to closed
    std::vector<Worker> workers_;
    std::atomic<bool> closed_{false};
};

}  // namespace qvdata
