/*
 * Both pointers are safe ones, so a window or component deleted in the meantime is simply skipped.
 */
#include "look/desktop/keys_return.h"

KeysReturn::KeysReturn(juce::Component* window_)
    : window(window_), focused(juce::Component::getCurrentlyFocusedComponent()) {}

void KeysReturn::giveBack() const {
    if (window != nullptr && window->isShowing())
        window->toFront(true);
    if (focused != nullptr && focused->isShowing())
        focused->grabKeyboardFocus();
}
