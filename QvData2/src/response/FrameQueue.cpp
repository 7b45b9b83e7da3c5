/*
 * Keeps all jobs in one deque under one mutex, so arrival order holds across the sources, while a
 * separate count of bytes and jobs for each source decides whose input must wait. add and pop
 * change the same count, because both find it by the job's type. available_ wakes the worker,
 * space_ the waiting input.
 */
#include "response/FrameQueue.h"

#include <utility>

namespace qvdata {

FrameQueue::Share& FrameQueue::shareOf(const ResponseJob& job) {
    return job.type == ResponseJob::Type::PushText ? pushed_ : gateway_;
}

void FrameQueue::add(ResponseJob job) {
    Share& share = shareOf(job);
    share.bytes += job.bytes.size();
    ++share.jobs;
    jobs_.push_back(std::move(job));
}

void FrameQueue::push(ResponseJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        add(std::move(job));
    }
    available_.notify_one();
}

bool FrameQueue::pushInput(ResponseJob job) {
    job.arrived = std::chrono::steady_clock::now();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const Share& share = shareOf(job);
        // The new job's own size is not counted, so a frame larger than the bound still gets in:
        // with 63 MB queued of 64, a 10 MB frame enters and the next one waits.
        space_.wait(lock, [this, &share] {
            return closed_ || (share.bytes <= maxQueuedBytes_ && share.jobs < maxQueuedJobs_);
        });
        if (closed_) return false;
        add(std::move(job));
    }
    available_.notify_one();
    return true;
}

void FrameQueue::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    space_.notify_all();
}

std::optional<ResponseJob> FrameQueue::pop(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto ready = [this] { return !jobs_.empty(); };
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        available_.wait(lock, ready);
    } else if (!available_.wait_until(lock, deadline, ready)) {
        return std::nullopt;
    }
    ResponseJob job = std::move(jobs_.front());
    jobs_.pop_front();
    Share& share = shareOf(job);
    share.bytes -= job.bytes.size();
    --share.jobs;
    lock.unlock();
    // Input of both sources waits here; waking just one could reach a source that is still full
    // while the other sleeps on.
    space_.notify_all();
    return job;
}

std::size_t FrameQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

std::optional<std::chrono::steady_clock::time_point> FrameQueue::oldestInputArrival() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Other jobs are passed over: push gives them no arrival time.
    for (const ResponseJob& job : jobs_)
        if (job.type == ResponseJob::Type::GatewayFrame || job.type == ResponseJob::Type::PushText) return job.arrived;
    return std::nullopt;
}

}  // namespace qvdata
