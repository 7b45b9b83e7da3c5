#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace qvgateway {

// State of the test controls: the request frames received, and whether
// replies are held back (pings then go unanswered too) or sent late.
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

private:
    std::deque<std::string> frames_;
    int delayMs_ = 0;
    bool stalled_ = false;
};

}  // namespace qvgateway
