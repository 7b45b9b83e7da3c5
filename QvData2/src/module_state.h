// State that the exports share for the life of the loaded module.
#pragma once

#include <atomic>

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

private:
    std::atomic<int> pushHostFlag_{0};
};

}  // namespace qvdata
