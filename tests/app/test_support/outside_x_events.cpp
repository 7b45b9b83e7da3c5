// The X11 declarations come in through JUCE's own, with the symbols JUCE loaded.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "outside_x_events.h"

void sendFromAnotherClient(juce::Component& window, OutsideEvent what, juce::Point<int> at) {
    auto* peer = window.getPeer();
    auto* x11 = juce::X11Symbols::getInstance();
    auto* other = peer != nullptr ? x11->xOpenDisplay(nullptr) : nullptr;
    if (other == nullptr)
        return;
    const auto handle = reinterpret_cast<::Window>(peer->getNativeHandle());
    XEvent event{};
    if (what == OutsideEvent::windowManagersClose) {
        event.xclient.type = ClientMessage;
        event.xclient.window = handle;
        event.xclient.message_type = x11->xInternAtom(other, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(x11->xInternAtom(other, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        x11->xSendEvent(other, handle, False, NoEventMask, &event);
    } else {
        const auto scaled = at * peer->getPlatformScaleFactor();
        for (const int type : {ButtonPress, ButtonRelease}) {
            event = {};
            event.xbutton.type = type;
            event.xbutton.window = handle;
            event.xbutton.root = x11->xDefaultRootWindow(other);
            event.xbutton.x = static_cast<int>(scaled.x);
            event.xbutton.y = static_cast<int>(scaled.y);
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            x11->xSendEvent(other, handle, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
    }
    // The server has sent it on once it has answered this client.
    x11->xSync(other, False);
    x11->xCloseDisplay(other);
}

namespace {

// Reads what the X server has sent the program so far into Xlib's queue, the given way, without
// waiting for more: the number of events waiting there.
int queuedOnProgramDisplay(ReadAhead how) {
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (how == ReadAhead::byReply) {
        x11->xSync(display, False);
    } else {
        // No event is addressed to no window: the search reads what has come and takes none.
        XEvent none;
        x11->xCheckTypedWindowEvent(display, None, ClientMessage, &none);
    }
    return x11->xEventsQueued(display, QueuedAlready);
}

}  // namespace

int readAheadOnProgramDisplay(ReadAhead how) {
    // Without a reply to wait for, the events are read once the server's bytes have arrived.
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    int count = queuedOnProgramDisplay(how);
    while (count == 0 && juce::Time::getMillisecondCounter() < end) {
        juce::Thread::sleep(1);
        count = queuedOnProgramDisplay(how);
    }
    return count;
}

bool programHandledTheServersEvents() { return queuedOnProgramDisplay(ReadAhead::byReply) == 0; }

void movePointerTo(juce::Point<int> screenPosition) {
    auto* x11 = juce::X11Symbols::getInstance();
    auto* other = x11->xOpenDisplay(nullptr);
    if (other == nullptr)
        return;
    x11->xWarpPointer(other, None, x11->xDefaultRootWindow(other), 0, 0, 0, 0, screenPosition.x, screenPosition.y);
    x11->xSync(other, False);
    x11->xCloseDisplay(other);
}

bool knowWindowManagersProtocol() {
    auto* x11 = juce::X11Symbols::getInstance();
    // Before JUCE's session, which loads them otherwise.
    auto* other = x11->loadAllSymbols() ? x11->xOpenDisplay(nullptr) : nullptr;
    if (other == nullptr)
        return false;
    x11->xInternAtom(other, "WM_PROTOCOLS", False);
    x11->xInternAtom(other, "WM_DELETE_WINDOW", False);
    x11->xSync(other, False);
    x11->xCloseDisplay(other);
    return true;
}
