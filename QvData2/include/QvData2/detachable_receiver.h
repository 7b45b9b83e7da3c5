// The base of every callback that the program hands to the data module and must be able to cut
// off while a call may be on its way: the receivers of replies (DetachableReceiver), and the
// connection status and push text callbacks (Detachable<Quote_conn_callback>,
// Detachable<Halvor_recv_callback>).
//
// A weak pointer alone does not ensure that a callback's owner is never reached after it has
// gone: a delivery under way keeps the callback alive. So the callback forwards only while
// attached, and detach waits for a forward under way.
//
// Threads: the callback's calls (and so whileAttached) run on the data module's threads; detach
// may be called on any thread but never from inside a forward, where it would deadlock (owners
// detach from their destructor or setters, not from their listeners). Once detach has returned,
// no forward runs again. Ownership: the program owns the callback through std::shared_ptr; the
// data module holds it weakly.
#pragma once

#include <mutex>

#include "QvData2/callbacks.h"

template <class Callback>
class Detachable : public Callback {
public:
    // From now on nothing is forwarded; returns once a forward under way has ended.
    void detach() {
        const std::lock_guard<std::mutex> guard(lock);
        attached = false;
    }

protected:
    // Runs forward unless detached, holding the lock that detach takes.
    template <class Forward>
    void whileAttached(Forward&& forward) {
        const std::lock_guard<std::mutex> guard(lock);
        if (attached)
            forward();
    }

private:
    std::mutex lock;
    bool attached = true;
};

using DetachableReceiver = Detachable<Quote_recv_callback>;
