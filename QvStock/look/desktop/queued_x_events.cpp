// The X11 headers come in through JUCE's own, with the symbols JUCE loaded.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "look/desktop/queued_x_events.h"

#include <juce_gui_basics/juce_gui_basics.h>
// JUCE's entry for loops that read a registered descriptor's callback themselves.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace {

::Display* programDisplay() {
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}

}  // namespace

QueuedXEventsWatch::QueuedXEventsWatch() {
    if (programDisplay() != nullptr)
        startTimer(kIntervalMs);
}

QueuedXEventsWatch::~QueuedXEventsWatch() { stopTimer(); }

bool QueuedXEventsWatch::handOverQueuedEvents() {
    auto* display = programDisplay();
    if (display == nullptr)
        return false;
    auto* x11 = juce::X11Symbols::getInstance();
    int connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Counted without reading from the connection.
        if (x11->xEventsQueued(display, QueuedAlready) == 0)
            return false;
        connection = x11->xConnectionNumber(display);
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
    return true;
}

void QueuedXEventsWatch::timerCallback() { handOverQueuedEvents(); }
