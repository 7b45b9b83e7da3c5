// Keeps the message loop awake once the program has asked it to end, until it has returned.
// JUCE ends its loop with a message; on Linux the loop's wait only looks whether that message came
// when the round it waited for handled something. A round that opened a modal loop (a dialog's
// answer, a notice) hands the question to the rounds run inside it, and the last of those may
// have found nothing: the quit handled there, the outer loop waits again, while JUCE drops every
// message posted after the quit. The loop then ends at the next X event (a moved mouse), a
// signal's quit included. Once told, the wake is ready at every wait, so each round reports
// something handled and the loop looks.
// Made and deleted on the message thread; keepAwake from any thread.
#pragma once

class LoopEndWake {
public:
    LoopEndWake();
    ~LoopEndWake();
    LoopEndWake(const LoopEndWake&) = delete;
    LoopEndWake& operator=(const LoopEndWake&) = delete;

    // From now on every wait of the message loop ends at once (for the few rounds until it looks).
    void keepAwake();

private:
    int descriptor = -1;
};
