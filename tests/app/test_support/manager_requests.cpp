// Plain Xlib, kept apart from JUCE's headers (this file is compiled alone).
#include "manager_requests.h"

#include <X11/Xlib.h>

#include <algorithm>

ManagerRequests::ManagerRequests() : display(XOpenDisplay(nullptr)) {
    if (display == nullptr)
        return;
    activeWindowAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
    maximisedAtom = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    // The messages go to the clients that listen for the root window's children, the manager
    // among them.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Waits until the server has taken the selection, so a request sent after the constructor
    // returns is heard.
    XSync(display, False);
}

ManagerRequests::~ManagerRequests() {
    if (display != nullptr)
        XCloseDisplay(display);
}

// Moves everything heard so far into the two histories. Reading takes events off the queue, so
// either query stores both kinds of request for later calls of the other; the histories are never
// cleared.
void ManagerRequests::readRequests() {
    if (display == nullptr)
        return;
    // The round trip brings in events the server has already sent, and the loop then stops when
    // the queue is empty rather than waiting for more.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage)
            continue;
        const auto& message = event.xclient;
        if (message.message_type == activeWindowAtom) {
            activated.push_back(message.window);
        } else if (message.message_type == stateAtom &&
                   (static_cast<unsigned long>(message.data.l[1]) == maximisedAtom ||
                    static_cast<unsigned long>(message.data.l[2]) == maximisedAtom)) {
            // The first number says remove (0), add (1) or toggle (2).
            maximised.emplace_back(message.window, message.data.l[0] == 1);
        }
    }
}

bool ManagerRequests::askedToActivate(unsigned long window) {
    readRequests();
    return std::find(activated.begin(), activated.end(), window) != activated.end();
}

std::optional<bool> ManagerRequests::lastMaximiseRequest(unsigned long window) {
    readRequests();
    // Searched from the newest entry back, so the first match is the latest request for that
    // window.
    const auto last = std::find_if(maximised.rbegin(), maximised.rend(),
                                   [window](const auto& request) { return request.first == window; });
    if (last == maximised.rend())
        return std::nullopt;
    return last->second;
}
