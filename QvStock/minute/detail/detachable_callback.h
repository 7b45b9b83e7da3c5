// The base of the detail views' callback objects: the data module calls them on its response
// thread, and they forward to their target until the target's owner detaches them. Detaching
// waits for a forward under way, so once detach has returned the target is never reached again
// (a weak pointer alone does not ensure this: a delivery in progress keeps the callback alive).
#pragma once

#include <mutex>

#include "QvData2/callbacks.h"

template <class Target>
class DetachableCallback : public Quote_recv_callback {
public:
    // From now on nothing is forwarded; waits for a forward under way.
    void detach() {
        const std::lock_guard<std::mutex> guard(lock);
        target = nullptr;
    }

protected:
    explicit DetachableCallback(Target* target) : target(target) {}

    // Calls deliver with the target, unless detached.
    template <class Deliver>
    void forward(Deliver&& deliver) {
        const std::lock_guard<std::mutex> guard(lock);
        if (target != nullptr)
            deliver(*target);
    }

private:
    std::mutex lock;
    Target* target;
};
