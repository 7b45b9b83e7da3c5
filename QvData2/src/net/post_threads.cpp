/*
 * Gives each job a thread and a flag that the thread sets once the job has returned. run() joins
 * the flagged threads before it adds another, and close() joins the rest. A job must not throw, as
 * nothing here catches it.
 */
#include "net/post_threads.h"

#include <algorithm>
#include <utility>

namespace qvdata {

PostThreads::~PostThreads() { close(); }

bool PostThreads::run(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_.load()) return false;
    // Threads whose job has returned end at once; join them so that the list stays short.
    const auto finished = std::partition(workers_.begin(), workers_.end(),
                                         [](const Worker& worker) { return !worker.done->load(); });
    for (auto it = finished; it != workers_.end(); ++it) it->thread.join();
    workers_.erase(finished, workers_.end());

    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([job = std::move(job), done] {
                            job();
                            done->store(true);
                        }),
                        done});
    return true;
}

void PostThreads::stopTaking() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_.store(true);
}

void PostThreads::close() {
    std::vector<Worker> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_.store(true);
        // Taken out so that the joins happen without the mutex; a run() meanwhile returns false
        // instead of waiting.
        running.swap(workers_);
    }
    for (auto& worker : running) worker.thread.join();
}

}  // namespace qvdata
