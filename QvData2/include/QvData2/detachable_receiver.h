// The base of every receiver that the program hands to the data module and must be able to
// cut off while a reply may be on its way.
//
// A weak pointer alone does not ensure that a receiver's owner is never reached after it has
// gone: a delivery under way keeps the receiver alive. So the receiver forwards only while
// attached, and detach waits for a forward under way.
//
// Threads: recv (and so whileAttached) runs on the data module's response thread; detach may be
// called on any thread but never from inside a forward, where it would deadlock (owners detach
// from their destructor or setters, not from their listeners). Once detach has returned, no
// forward runs again. Ownership: the program owns the receiver through
// std::shared_ptr; the data module holds it weakly.
#pragma once

#include <mutex>

#include "QvData2/callbacks.h"

class DetachableReceiver : public Quote_recv_callback {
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
