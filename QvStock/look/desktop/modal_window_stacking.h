// The stacking of the windows that hold modal states: the window of the topmost modal component
// above all the others, each window below the one whose modal state came after it. JUCE asks for
// that order whenever a window under a modal one is clicked or gets the keyboard focus, but on
// X11 its request to put one window behind another places the other window behind instead, and
// its request to raise a window only asks the window manager (without one nothing rises): a
// notice opened from a dialog so ends behind that dialog. A window shown while a modal state
// holds (the landing pop-up over a notice) comes above every window before it: the modal windows
// are put back above it. Message thread only; nothing happens without an X display or without
// such a window.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace modal_window_stacking {

// Raises the topmost modal window and puts the others below it in their order, now.
void restack();
// The same once the message loop gets to it: after JUCE's own stacking of the event being
// handled. Several asks before then restack once.
void restackSoon();
// Tells the window manager that the window belongs to its owner's (a dialog to the window it was
// opened over), so that the manager itself keeps it above the owner, raises both together and
// gives it the keys when the owner is clicked, instead of raising the owner over it. Nothing
// happens for an owner that is not showing.
void setOwner(juce::Component& window, juce::Component& owner);

}  // namespace modal_window_stacking
