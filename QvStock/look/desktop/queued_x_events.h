// X events that wait where the message loop does not look. The loop wakes for the X server only
// when the display's connection has bytes to read; but any call that waits for the server's reply
// (a sync after an XEmbed message, a pointer or property query) reads every event that came before
// the reply into Xlib's own queue, and when it runs outside the loop's reading of the display
// (from a timer, a posted message) those events stay there, unhandled, until the server sends
// another one: a click on a dialog's button then waits until the mouse moves, however long.
// Calls that look for one kind of event (JUCE's repaint, searching for the server's word that a
// picture was drawn) read them too, without a request: a key pressed while a caret blinks then
// waits for seconds. QueuedXEventsWatch has Xlib call it back after each request the program
// makes (the same hook a synchronous display uses; an earlier one is kept and called first) and
// as each core event is read into the queue (around Xlib's converter of the event, which it keeps
// and calls); when events may wait in the queue, it posts one hand-over of them to the loop's
// reading of the display. The message thread wakes for it once per batch of events read; looking
// costs no round trip.
// One watch at a time. Made and deleted on the message thread; the hook runs on the thread that
// made the request and only posts.
#pragma once

#include <juce_events/juce_events.h>

struct _XDisplay;
union _XEvent;

class QueuedXEventsWatch : private juce::AsyncUpdater {
public:
    // Watches from now on, opening the program's display when no window has yet; does nothing
    // without an X display.
    QueuedXEventsWatch();
    ~QueuedXEventsWatch() override;
    QueuedXEventsWatch(const QueuedXEventsWatch&) = delete;
    QueuedXEventsWatch& operator=(const QueuedXEventsWatch&) = delete;

    // Hands the events that wait in Xlib's queue of the program's display to the message loop's
    // handling now: true when there were any.
    static bool handOverQueuedEvents();

private:
    using Hook = int (*)(_XDisplay*);
    static int afterRequest(_XDisplay* display);
    using Converter = int (*)(_XDisplay*, _XEvent*, void*);
    static int eventRead(_XDisplay* display, _XEvent* event, void* wire);
    void handleAsyncUpdate() override;

    _XDisplay* display = nullptr;
    Hook previousHook = nullptr;
    // Xlib's converters of the core events as they were, by event type.
    Converter previousConverters[64] = {};
};
