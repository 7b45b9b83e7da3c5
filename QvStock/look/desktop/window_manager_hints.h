// What the window manager is told of a top-level window beyond what JUCE tells it, and what the
// desktop offers. JUCE gives size limits only to windows with a native title bar, and whenever it
// sets a window's bounds it replaces the size hints with the bounds alone: after a move or resize,
// and also on its own, with unchanged bounds, when it makes the window's paint buffer again after
// a few idle seconds. A window drawing its own title bar therefore keeps its smallest size told
// with a MinimumSizeKeeper. Message thread only; nothing happens for a component that is not on
// the desktop.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// The smallest size the window manager may give the window (outside resizes stop there).
void tellMinimumSize(juce::Component& window, int minimumWidth, int minimumHeight);

// Tells the window manager not to give the window the keys as it shows (it shows on its own, not
// at the user's asking: the keys stay where the user is typing); a click on it still gives them.
// A manager gives a new window the keys otherwise, JUCE's windows saying nothing of when the user
// last worked in them. Told before the window shows, while it is on the desktop.
void tellShowsWithoutTheKeys(juce::Component& window);

// Tells the window manager the window is maximised, or no longer is. JUCE maximises a window that
// draws its own title bar by its bounds alone, and a manager takes an undecorated window filling
// the screen for a full-screen one, kept above every other window, the program's pop-ups too.
// Told before the bounds change, so that the manager restores the size the window had. Nothing
// happens for a window that is not on the desktop, or without a window manager.
void tellMaximised(juce::Component& window, bool maximised);

// Keeps the window manager told the window's smallest size: it tells it on each move or resize,
// and watches the window's size hints through a connection of its own to the X server, telling
// the minimum again whenever the hints lose it. It wakes only when the hints change. Without a
// connection (no X server) it only tells on moves and resizes.
class MinimumSizeKeeper {
public:
    MinimumSizeKeeper(juce::Component& window, int minimumWidth, int minimumHeight);
    ~MinimumSizeKeeper();

    // Tells the minimum now and watches the window's native window as it is now (a window may
    // get a new one). The window calls it from moved() and resized().
    void windowMovedOrResized();

private:
    void readEvents();

    juce::Component& window;
    const int minimumWidth, minimumHeight;
    // The watching connection (an X Display), its socket and the native window watched.
    void* connection = nullptr;
    int socket = -1;
    unsigned long watched = 0;
    // Held weakly by the socket's callback: the message loop calls every callback whose socket
    // was ready in its round, also one that a callback before it in that round unregistered (the
    // window, and its keeper, deleted by a posted message).
    const std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE(MinimumSizeKeeper)
};

// Whether the desktop has a system tray to show an icon in (JUCE would otherwise put the icon's
// window at the screen's corner).
bool systemTrayPresent();
