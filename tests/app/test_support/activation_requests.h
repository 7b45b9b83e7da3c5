// The requests the program sends the window manager to make one of its windows the active one
// (raised over the others and given the keys: the desktop conventions' activation message to the
// root window), heard through a connection of the test's own as the manager hears them. A busy
// manager carries a request out whenever it gets to it: a window that asked while a notice blocked
// it comes over the notice then, however the program restacked the windows in the meantime.
// Message thread only; without an X server nothing is heard.
#pragma once

#include <vector>

struct _XDisplay;

class ActivationRequests {
public:
    // Listens from now on.
    ActivationRequests();
    ~ActivationRequests();
    ActivationRequests(const ActivationRequests&) = delete;
    ActivationRequests& operator=(const ActivationRequests&) = delete;

    // Whether a request the server took before this call named the native window.
    bool named(unsigned long window);

private:
    _XDisplay* const display;
    unsigned long activeWindowAtom = 0;
    std::vector<unsigned long> windows;
};
