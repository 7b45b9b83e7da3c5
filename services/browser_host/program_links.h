// Which frame of the page a program link ("software://...") comes from, as far as the host has
// learnt it before the engine asks whether to follow the link. Used on the GTK main thread only.
//
// The host's script world in every frame tells of each anchor clicked to a program link (by the user
// or by a script) before the engine asks about the navigation, and tells again once that click's
// turn is over: a click a script cancelled leaves nothing behind. Navigations nobody told of (a
// script assigning the frame's location, an anchor never put into the document) are let on to the
// engine's request for the link, which names the document that asked (its referrer) and, in the
// response decision, whether the frame navigated is the main one. A referrer names the address a
// document was served from, not the origin the engine gave the document: a frame of an opaque
// origin (a sandboxed frame) served from the page's own host names the page's origin all the same.
// So the host's script world tells of every frame's origin as the frame starts, and while a frame
// of the page has an opaque origin, the page's origin no longer tells that the page itself asked.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace browser_host {

// The origin the engine gives a document whose origin is opaque.
constexpr const char* kOpaqueOrigin = "null";

// The frame an anchor was clicked in: the page's main frame or another, and the origin the engine
// gives its document ("scheme://host:port", "null" for an opaque one).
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

    // A frame of the page started, with the origin the engine gave its document.
    void frameStarted(const LinkFrame& frame);
    // The frame a navigation let on to the link comes from, decided at its response (the
    // requester taken): the main frame when the main frame navigates at the word of a document of
    // the page's origin and no frame of the page has an opaque origin; otherwise a frame that is
    // not the main one, named by the origin that asked ("null" when a frame of an opaque origin may
    // have asked in the page's name).
    LinkFrame takeNavigation(const std::string& link, bool mainFrameNavigates, const std::string& pageOrigin);

    // A navigation to a program link let on to the engine and not yet decided on.
    void letOn() { ++pendingNavigations; }
    void decided() { pendingNavigations -= pendingNavigations > 0 ? 1 : 0; }
    bool navigationPending() const { return pendingNavigations > 0; }

    // Another document committed in the main frame: what was learnt of the last one is forgotten.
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
    bool opaqueFrame = false;
};

}  // namespace browser_host
