// The user's own pointer and keyboard: presses and key strokes made by the X server's test
// extension, through a connection of its own. The server sends them to the program as it sends a
// user's (to the window under the pointer, or the one with the input focus), so they pass through
// every layer a real click does, the native window's raising included. Each call returns once the
// server has taken the events; the program sees them when its message loop next reads the display.
#pragma once

#include <string>

namespace real_input {

// Whether the server has the test extension (false without an X server).
bool available();
// Moves the pointer to the screen position, where it rests.
void moveTo(int screenX, int screenY);
// Moves the pointer to the screen position and clicks the left button there.
void clickAt(int screenX, int screenY);
// The same with the right button.
void rightClickAt(int screenX, int screenY);
// Types the text's characters (ASCII letters, digits and punctuation of the US keyboard).
void type(const std::string& text);
// Presses and releases one key, named as X names it ("Return", "Escape", "Tab").
void pressKey(const char* keyName);
// Puts the key down (down true) and leaves it there, or lets it up again, as a hand holding a
// modifier while things happen on the screen does.
void holdKey(const char* keyName, bool down);
// The same while another key is held down ("Alt_L" and "F4").
void pressKeyWith(const char* heldKeyName, const char* keyName);
// Whether the server stacks the first native window above the second (each window as the screen
// stacks it: itself, or the frame a window manager put around it).
bool stackedAbove(unsigned long upper, unsigned long lower);
// Takes the server's input focus from every window, as another program taking the keys does.
void takeKeysAway();
// Whether the native window (or one inside it) has the server's input focus.
bool hasInputFocus(unsigned long window);
// The window the native window tells a window manager it belongs to (0 for none).
unsigned long ownerOf(unsigned long window);
// Whether the server shows some of the native window on the screen: it and every window around it
// mapped, and its area meeting the screen's.
bool showsOnScreen(unsigned long window);
// Whether the native window has come to rest with its top left corner at the screen position: the
// server shows it there and, when a window manager runs, the manager has taken the window in (it
// moves a new window into its frame after the program has shown it, and the program learns of
// that only later: a click made before lands where the window no longer is), unless it is a
// window no manager takes in (a menu's).
bool settledAt(unsigned long window, int screenX, int screenY);
// Whether the server gives the native window that size (a window manager may keep another).
bool sizedAs(unsigned long window, int width, int height);

}  // namespace real_input
