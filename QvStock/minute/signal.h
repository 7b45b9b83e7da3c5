// A signal of the intraday chart's parts: connected functions are called in connection order on
// every emission. The connected parties must outlive the emitter or be destroyed with it; the
// chart's parts are owned together by their pane, so nothing is ever disconnected.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace minute {

template <typename... Args>
class Signal {
public:
    void connect(std::function<void(Args...)> slot) { slots.push_back(std::move(slot)); }
    void emit(Args... args) const {
        for (const auto& slot : slots) slot(args...);
    }

private:
    std::vector<std::function<void(Args...)>> slots;
};

}  // namespace minute
