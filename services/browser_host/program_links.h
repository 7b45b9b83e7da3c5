// Which frame of the page a program link ("software://...") comes from, as far as the host has
// learnt it before the engine asks whether to follow the link. Used on the GTK main thread only.
//
// The host's script world in every frame tells of each anchor clicked to a program link (by the user
// or by a script) before the engine asks about the navigation, and tells again once that click's
// turn is over: a click a script cancelled leaves nothing behind. Navigations nobody told of (a
// script assigning the frame's location, an anchor never put into the document) are let on to the
// engine's request for the link, which names the document that asked (its referrer) and, in the
// response decision, whether the frame navigated is the main one.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace browser_host {

// The frame an anchor was clicked in: the page's main frame or another, and its origin
// ("scheme://host:port", "null" for an opaque one).
struct LinkFrame {
    bool mainFrame = false;
    std::string origin;
};

class ProgramLinks {
public:
    // What is kept at most of either kind; past it the oldest goes.
    static constexpr std::size_t kMaxKept = 64;

    // An anchor to the link was clicked in the frame.
    void clicked(const std::string& link, const LinkFrame& frame);
    // That click's turn is over: whatever navigation it started has been asked about by now.
    void clickOver(const std::string& link, const LinkFrame& frame);
    // The frame whose click started this navigation to the link, taken; nothing when none did.
    std::optional<LinkFrame> takeClick(const std::string& link);

    // The engine requests the link for a navigation let on; referrerOrigin is the origin of the
    // document that asked, empty when it sent none.
    void requested(const std::string& link, const std::string& referrerOrigin);
    // The origin that asked for the link, taken; empty when unknown.
    std::string takeRequester(const std::string& link);

    // A navigation to a program link let on to the engine and not yet decided on.
    void letOn() { ++pendingNavigations; }
    void decided() { pendingNavigations -= pendingNavigations > 0 ? 1 : 0; }
    bool navigationPending() const { return pendingNavigations > 0; }

    // A new page: what was learnt of the last one is forgotten.
    void clear();

private:
    struct Click {
        std::string link;
        LinkFrame frame;
    };
    struct Request {
        std::string link;
        std::string referrerOrigin;
    };
    std::deque<Click> clicks;
    std::deque<Request> requests;
    int pendingNavigations = 0;
};

}  // namespace browser_host
