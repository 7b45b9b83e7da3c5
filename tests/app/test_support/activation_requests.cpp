// Plain Xlib, kept apart from JUCE's headers (this file is compiled alone).
#include "activation_requests.h"

#include <X11/Xlib.h>

#include <algorithm>

ActivationRequests::ActivationRequests() : display(XOpenDisplay(nullptr)) {
    if (display == nullptr)
        return;
    activeWindowAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    // The message goes to the clients that listen for the root window's children, the manager
    // among them.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
}

ActivationRequests::~ActivationRequests() {
    if (display != nullptr)
        XCloseDisplay(display);
}

bool ActivationRequests::named(unsigned long window) {
    if (display == nullptr)
        return false;
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == activeWindowAtom)
            windows.push_back(event.xclient.window);
    }
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}
