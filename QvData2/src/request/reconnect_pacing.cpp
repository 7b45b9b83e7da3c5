/*
 * Doubles the wait over quick drops in a row: 250, 500, 1000 up to 16000 ms, then 30000 each time.
 */
#include "request/reconnect_pacing.h"

#include <algorithm>

namespace qvdata {

std::chrono::milliseconds ReconnectPacing::afterDrop(std::chrono::steady_clock::duration openFor) {
    if (openFor >= kSteady)
        lastWait_ = std::chrono::milliseconds(0);
    else
        lastWait_ = lastWait_.count() == 0 ? kFirstWait : std::min(lastWait_ * 2, kLongestWait);
    return lastWait_;
}

}  // namespace qvdata
