// State that the exports share for the life of the loaded module.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

namespace qvdata {

class ModuleState {
public:
    static ModuleState& instance() {
        static ModuleState state;
        return state;
    }

    // 0 selects the first push-server host, any other value the second.
    void setPushHostFlag(int flag) { pushHostFlag_ = flag; }
    int pushHostFlag() const { return pushHostFlag_; }

    // Ids of the code-table and block-list requests since the module was set up, oldest first.
    void clearInitialRequests() {
        std::lock_guard<std::mutex> lock(initialMutex_);
        initialRequests_.clear();
    }
    void addInitialRequest(int qid) {
        std::lock_guard<std::mutex> lock(initialMutex_);
        initialRequests_.push_back(qid);
    }
    std::vector<int> initialRequests() const {
        std::lock_guard<std::mutex> lock(initialMutex_);
        return initialRequests_;
    }

private:
    std::atomic<int> pushHostFlag_{0};
    mutable std::mutex initialMutex_;
    std::vector<int> initialRequests_;
};

}  // namespace qvdata
