// How soon the dispatcher opens the gateway connection again after an open one went down. A
// connection that had been up for a while comes back at once; one that goes down soon after it
// opened (a gateway that drops every connection, a frame that it closes on) comes back after a
// wait that doubles with each such drop in a row, so the module never reconnects in a tight loop.
// One thread (the dispatcher's worker).
#pragma once

#include <chrono>

namespace qvdata {

class ReconnectPacing {
public:
    // A connection open at least this long counts as steady: its loss starts the pacing anew.
    static constexpr std::chrono::seconds kSteady{10};
    // The wait after the first quick drop, and the longest wait.
    static constexpr std::chrono::milliseconds kFirstWait{250};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    // The connection that went down had been open for openFor: how long to wait before the next
    // open.
    std::chrono::milliseconds afterDrop(std::chrono::steady_clock::duration openFor);

private:
    std::chrono::milliseconds lastWait_{0};
};

}  // namespace qvdata
