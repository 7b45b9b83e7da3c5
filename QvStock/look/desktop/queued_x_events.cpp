// The X11 headers come in through JUCE's own, with the symbols JUCE loaded.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "look/desktop/queued_x_events.h"

#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>
// JUCE's entry for loops that read a registered descriptor's callback themselves.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace {

::Display* programDisplay() {
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}

using SetHook = int (*(*)(::Display*, int (*)(::Display*)))(::Display*);

// Xlib's setter of the after-request hook, from the library JUCE loaded (JUCE's table of
// symbols does not hold it).
SetHook hookSetter() {
    static juce::DynamicLibrary xlib("libX11.so.6");
    static const auto setter = reinterpret_cast<SetHook>(xlib.getFunction("XSetAfterFunction"));
    return setter;
}

// The watch whose hook is in place; the hook may run on any thread that talks to the server.
std::atomic<QueuedXEventsWatch*> hooked{nullptr};

}  // namespace

QueuedXEventsWatch::QueuedXEventsWatch() {
    auto* programs = programDisplay();
    const auto setHook = hookSetter();
    if (programs == nullptr || setHook == nullptr || hooked.load() != nullptr)
        return;
    display = programs;
    hooked = this;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    previousHook = setHook(programs, &QueuedXEventsWatch::afterRequest);
}

QueuedXEventsWatch::~QueuedXEventsWatch() {
    if (display != nullptr) {
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            hookSetter()(display, previousHook);
        }
        hooked = nullptr;
    }
    cancelPendingUpdate();
}

int QueuedXEventsWatch::afterRequest(_XDisplay* requested) {
    auto* watch = hooked.load();
    if (watch == nullptr)
        return 0;
    const int previous = watch->previousHook != nullptr ? watch->previousHook(requested) : 0;
    // Counted without reading from the connection, and without a request of its own.
    if (juce::X11Symbols::getInstance()->xEventsQueued(requested, QueuedAlready) > 0)
        watch->triggerAsyncUpdate();
    return previous;
}

void QueuedXEventsWatch::handleAsyncUpdate() { handOverQueuedEvents(); }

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
