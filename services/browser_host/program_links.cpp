/*
 * Keeps two short queues, of clicks and of engine requests, and matches a navigation to a program
 * link with the frame it came from. An entry is added when something is reported and removed when
 * taken, so it answers for one navigation only. takeNavigation weighs a request against the page's
 * origin and the opaqueFrame flag, and clear empties everything for the next document.
 */
#include "program_links.h"

#include <algorithm>

namespace browser_host {

namespace {

template <typename Entry>
void keep(std::deque<Entry>& entries, Entry entry) {
    entries.push_back(std::move(entry));
    if (entries.size() > ProgramLinks::kMaxKept) entries.pop_front();
}

}  // namespace

void ProgramLinks::clicked(const std::string& link, const LinkFrame& frame) { keep(clicks, Click{link, frame}); }

void ProgramLinks::clickOver(const std::string& link, const LinkFrame& frame) {
    // Only the oldest equal click goes; if takeClick has already taken it and no equal one is
    // left, nothing happens.
    const auto found = std::find_if(clicks.begin(), clicks.end(), [&](const Click& click) {
        return click.link == link && click.frame.mainFrame == frame.mainFrame && click.frame.origin == frame.origin;
    });
    if (found != clicks.end()) clicks.erase(found);
}

std::optional<LinkFrame> ProgramLinks::takeClick(const std::string& link) {
    const auto found = std::find_if(clicks.begin(), clicks.end(), [&](const Click& click) { return click.link == link; });
    if (found == clicks.end()) return std::nullopt;
    const auto frame = found->frame;
    clicks.erase(found);
    return frame;
}

void ProgramLinks::requested(const std::string& link, const std::string& referrerOrigin) {
    keep(requests, Request{link, referrerOrigin});
}

std::string ProgramLinks::takeRequester(const std::string& link) {
    const auto found =
        std::find_if(requests.begin(), requests.end(), [&](const Request& request) { return request.link == link; });
    if (found == requests.end()) return {};
    const auto origin = found->referrerOrigin;
    requests.erase(found);
    return origin;
}

void ProgramLinks::frameStarted(const LinkFrame& frame) {
    // The flag stays set until clear, even if that frame goes away.
    if (!frame.mainFrame && frame.origin == kOpaqueOrigin) opaqueFrame = true;
}

LinkFrame ProgramLinks::takeNavigation(const std::string& link, bool mainFrameNavigates, const std::string& pageOrigin) {
    // The request is used up whatever the answer. An empty requester never counts as the page's
    // own, even if pageOrigin is empty too.
    const auto requester = takeRequester(link);
    const bool ownOrigin = !requester.empty() && requester == pageOrigin;
    if (ownOrigin && opaqueFrame) return LinkFrame{false, kOpaqueOrigin};
    return LinkFrame{mainFrameNavigates && ownOrigin, requester};
}

void ProgramLinks::clear() {
    clicks.clear();
    requests.clear();
    pendingNavigations = 0;
    opaqueFrame = false;
}

}  // namespace browser_host
