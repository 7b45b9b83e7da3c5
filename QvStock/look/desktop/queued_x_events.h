// X events that wait where the message loop does not look. The loop wakes for the X server only
// when the display's connection has bytes to read; but any call that waits for the server's reply
// (a sync after an XEmbed message, a pointer or property query) reads every event that came before
// the reply into Xlib's own queue, and when it runs outside the loop's reading of the display
// (from a timer, a posted message) those events stay there, unhandled, until the server sends
// another one: a click on a dialog's button then waits until the mouse moves, however long.
// QueuedXEventsWatch looks at that queue ten times a second (ten wake-ups of the message thread a
// second; looking costs no round trip) and hands what waits there to the loop's reading of the
// display.
// Message thread only.
#pragma once

#include <juce_events/juce_events.h>

class QueuedXEventsWatch : private juce::Timer {
public:
    // How often the queue is looked at: a stranded event waits at most about this long.
    static constexpr int kIntervalMs = 100;

    // Watches from now on; does nothing without an X display.
    QueuedXEventsWatch();
    ~QueuedXEventsWatch() override;
    QueuedXEventsWatch(const QueuedXEventsWatch&) = delete;
    QueuedXEventsWatch& operator=(const QueuedXEventsWatch&) = delete;

    // Hands the events that wait in Xlib's queue of the program's display to the message loop's
    // handling now: true when there were any.
    static bool handOverQueuedEvents();

private:
    void timerCallback() override;
};
