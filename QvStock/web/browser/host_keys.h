// The keys a web page leaves to the program: the browser host holds the keyboard while its page has
// the focus, and hands on the program's own keys the page did nothing with (Escape, F1 to F12, with
// their modifiers), and the letters and digits its focused element did not take as text (the
// keyboard search's). Message thread only.
#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace host_keys {

// The key a host names ("[ctrl+][shift+][alt+]NAME", NAME "Escape" or "F1" to "F12"); an invalid
// key for any other text.
juce::KeyPress read(const std::string& text);

// The character a host hands over (one ASCII letter or digit) as the key that types it; an
// invalid key for any other text.
juce::KeyPress readCharacter(const std::string& text);

// Handles the key as the window that holds the view handles a key of its own: from the component
// with the focus (the page's, while it has it) out to the window.
void pass(juce::Component& view, const juce::KeyPress& key);

}  // namespace host_keys
