/*
 * Keeps a bounded log of received frames and, for each path, a countdown of the subscriptions to
 * leave unanswered.
 */
#include "TestControls.h"

#include <algorithm>

namespace qvgateway {

void TestControls::record(const std::string& frame, bool tokenValid) {
    std::string kept = frame;
    const std::string key = "token=";
    std::size_t pos = kept.find(key);
    // Passes over matches inside a longer name such as mytoken=; the key counts only at the very
    // start or after & or ?.
    while (pos != std::string::npos && pos > 0 && kept[pos - 1] != '&' && kept[pos - 1] != '?')
        pos = kept.find(key, pos + 1);
    if (pos != std::string::npos) {
        const std::size_t begin = pos + key.size();
        // find() gives npos when the token is the last parameter, so the end is capped at the
        // frame's size.
        const std::size_t end = std::min(kept.find('&', begin), kept.size());
        kept.replace(begin, end - begin, tokenValid ? "<valid>" : "<invalid>");
    }
    frames_.push_back(std::move(kept));
    if (frames_.size() > kMaxRecorded) frames_.pop_front();
}

std::string TestControls::recorded() const {
    std::string out;
    for (const std::string& f : frames_) {
        out += f;
        out += '\n';
    }
    return out;
}

void TestControls::setDelayMs(int ms) { delayMs_ = std::clamp(ms, 0, kMaxDelayMs); }

void TestControls::withhold(const std::string& path, int count) {
    if (count > 0)
        withheld_[path] = count;
    else
        withheld_.erase(path);
}

bool TestControls::takeWithheld(const std::string& path) {
    const auto left = withheld_.find(path);
    if (left == withheld_.end()) return false;
    // With a count of 2, two calls return true and the third returns false, as the entry is gone
    // by then.
    if (--left->second == 0) withheld_.erase(left);
    return true;
}

}  // namespace qvgateway
