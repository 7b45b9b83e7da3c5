// Where the keys were before a window took them, and giving them back there once it has gone:
// the window they were in is raised and made the active one again (a window manager may not do
// it, and without one nothing does, so the keys would reach no window of the program), and the
// component that had them takes them again. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KeysReturn {
public:
    // The keys as they are now, in the window given.
    explicit KeysReturn(juce::Component* window);

    // Gives the keys back, where the window and the component still show.
    void giveBack() const;

private:
    juce::Component::SafePointer<juce::Component> window;
    juce::Component::SafePointer<juce::Component> focused;
};
