#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>

#include "HostileReplies.h"

namespace qvgateway {

// State of the test controls: the request frames received, and whether
// replies are held back (pings then go unanswered too) or sent late, whether series
// requests get damaged replies, and how many subscriptions of a path are still to go unanswered.
class TestControls {
public:
    static constexpr std::size_t kMaxRecorded = 1000;
    static constexpr int kMaxDelayMs = 60000;
    static constexpr std::size_t kMaxOversized = 64u << 20;

    // Keeps a received frame; the token value is replaced by the verdict on it.
    void record(const std::string& frame, bool tokenValid);
    // The recorded frames, one a line, oldest first.
    std::string recorded() const;
    void clearRecorded() { frames_.clear(); }

    int delayMs() const { return delayMs_; }
    void setDelayMs(int ms);

    bool stalled() const { return stalled_; }
    void setStalled(bool stalled) { stalled_ = stalled; }

    // How later series requests are answered.
    Hostility hostility() const { return hostility_; }
    void setHostility(Hostility hostility) { hostility_ = hostility; }

    // The next count subscriptions of the path go unanswered (0 ends it for the path).
    void withhold(const std::string& path, int count);
    // Whether a new subscription of the path goes unanswered; counts it when it does.
    bool takeWithheld(const std::string& path);

private:
    std::deque<std::string> frames_;
    int delayMs_ = 0;
    bool stalled_ = false;
    Hostility hostility_ = Hostility::none;
    // How many subscriptions of each path are still to go unanswered.
    std::map<std::string, int> withheld_;
};

}  // namespace qvgateway
