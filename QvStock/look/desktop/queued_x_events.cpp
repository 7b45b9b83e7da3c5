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
// Xlib's converter of an event as the server sent it into the queue's form; the server's form is
// left opaque (only its first byte, the event's type, is read here).
using Converter = Bool (*)(::Display*, XEvent*, void*);
using SetConverter = Converter (*)(::Display*, int, Converter);

// The core event types, KeyPress to MappingNotify (GenericEvent's are converted apart). KeyPress
// is named by its number: JUCE takes the name back from X.h.
constexpr int firstCoreEvent = 2;
constexpr int lastCoreEvent = MappingNotify;

// Xlib's setter of the after-request hook, from the library JUCE loaded (JUCE's table of
// symbols does not hold it).
SetHook hookSetter() {
    static juce::DynamicLibrary xlib("libX11.so.6");
    static const auto setter = reinterpret_cast<SetHook>(xlib.getFunction("XSetAfterFunction"));
    return setter;
}

SetConverter converterSetter() {
    static juce::DynamicLibrary xlib("libX11.so.6");
    static const auto setter = reinterpret_cast<SetConverter>(xlib.getFunction("XESetWireToEvent"));
    return setter;
}

// The watch whose hook is in place; the hook may run on any thread that talks to the server.
std::atomic<QueuedXEventsWatch*> hooked{nullptr};

}  // namespace

QueuedXEventsWatch::QueuedXEventsWatch() {
    // Made at start, before any window: the display is opened here rather than by the first
    // window, which would leave nothing to watch.
    auto* programs = juce::XWindowSystem::getInstance()->getDisplay();
    const auto setHook = hookSetter();
    if (programs == nullptr || setHook == nullptr || hooked.load() != nullptr)
        return;
    display = programs;
    hooked = this;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    previousHook = setHook(programs, &QueuedXEventsWatch::afterRequest);
    // Calls that look for one event (the repaint's search for its completion events) read every
    // event that has come into the queue without making a request: each read is seen as the
    // event is converted.
    if (const auto setConverter = converterSetter(); setConverter != nullptr)
        for (int type = firstCoreEvent; type <= lastCoreEvent; ++type)
            previousConverters[type] = setConverter(programs, type, &QueuedXEventsWatch::eventRead);
}

QueuedXEventsWatch::~QueuedXEventsWatch() {
    if (display != nullptr) {
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            hookSetter()(display, previousHook);
            if (const auto setConverter = converterSetter(); setConverter != nullptr)
                for (int type = firstCoreEvent; type <= lastCoreEvent; ++type)
                    setConverter(display, type, previousConverters[type]);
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

int QueuedXEventsWatch::eventRead(_XDisplay* reading, XEvent* event, void* wire) {
    auto* watch = hooked.load();
    const int type = static_cast<const unsigned char*>(wire)[0] & 0x7f;
    if (watch == nullptr || type < firstCoreEvent || type > lastCoreEvent || watch->previousConverters[type] == nullptr)
        return False;
    const auto kept = watch->previousConverters[type](reading, event, wire);
    // Read inside the loop's reading of the display, the event is handled before this update
    // comes, which then finds the queue empty.
    if (kept)
        watch->triggerAsyncUpdate();
    return kept;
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
