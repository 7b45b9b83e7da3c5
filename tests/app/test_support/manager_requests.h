// The requests the program sends the window manager about its windows (the desktop conventions'
// messages to the root window), heard through a connection of the test's own as the manager hears
// them: to make a window the active one (raised over the others and given the keys), and to
// maximise or restore one. A busy manager carries a request out whenever it gets to it: a window
// that asked to be active while a notice blocked it comes over the notice then, however the
// program restacked the windows in the meantime. Message thread only; without an X server nothing
// is heard.
#pragma once

#include <optional>
#include <utility>
#include <vector>

struct _XDisplay;

class ManagerRequests {
public:
    // Listens from now on.
    ManagerRequests();
    ~ManagerRequests();
    ManagerRequests(const ManagerRequests&) = delete;
    ManagerRequests& operator=(const ManagerRequests&) = delete;

    // Whether a request to make the native window the active one came before this call.
    bool askedToActivate(unsigned long window);
    // Whether the last request before this call to maximise or restore the native window asked to
    // maximise it; empty when none came.
    std::optional<bool> lastMaximiseRequest(unsigned long window);

private:
    void readRequests();

    _XDisplay* const display;
    unsigned long activeWindowAtom = 0, stateAtom = 0, maximisedAtom = 0;
    std::vector<unsigned long> activated;
    std::vector<std::pair<unsigned long, bool>> maximised;  // the window, and whether it was to be maximised
};
