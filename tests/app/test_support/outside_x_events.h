// Events that reach the program's windows from another client of the X server, as the window
// manager's and the user's do (the pointer stays where it is unless moved here), and what the
// program's own connection to the server has read ahead of its message loop.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window manager's close (the protocol's delete message, what Alt+F4 sends) or a click of the
// left button at a point of the window (in its own coordinates).
enum class OutsideEvent { windowManagersClose, clickAt };
// Makes the window manager's protocol names known to the X server, as a desktop with a window
// manager has them before any program starts (JUCE takes the close only when they were known when
// it opened the display): to be called before JUCE opens it. False without an X server.
bool knowWindowManagersProtocol();
// Sent through a connection of its own; it has reached the program's connection once this returns.
void sendFromAnotherClient(juce::Component& window, OutsideEvent what, juce::Point<int> at = {});
// Moves the pointer to the screen position, as a user does (the server sends what follows from it).
void movePointerTo(juce::Point<int> screenPosition);
// How a call outside the message loop's reading of the display reads events into Xlib's queue:
// by waiting for the server's reply to a request, or by looking for an event of one kind (as
// JUCE's repaint looks for the server's word that a picture was drawn), which makes no request.
enum class ReadAhead { byReply, byEventSearch };
// Reads what the X server has sent the program so far into Xlib's queue, the given way: the number
// of events waiting there (0 when none came within 10 s).
int readAheadOnProgramDisplay(ReadAhead how = ReadAhead::byReply);
// Whether the program has handled every event the X server sent it before this call: a round trip
// on the program's connection reads them, and none of them waits in Xlib's queue. With a
// QueuedXEventsWatch alive the round trip hands what it read to the message loop, so that a wait
// on this (runUntil) ends once the loop has handled them: a window's gain of the keys, say, which
// would otherwise move the keys after the caller put them elsewhere.
bool programHandledTheServersEvents();
