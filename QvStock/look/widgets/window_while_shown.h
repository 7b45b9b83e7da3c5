// Keeps a parentless component (a popup) a desktop window of its own only while it is visible.
// Every window, a hidden one too, has JUCE tick a repaint timer on the message thread at the
// display's refresh rate, so a popup kept on the desktop while hidden wakes the program some
// hundred times a second for nothing. While attached, showing the component (setVisible(true))
// adds it to the desktop with the given style flags and hiding it removes it; a hidden component
// is taken off the desktop at once.
// The component must outlive this object or be detached first. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WindowWhileShown : private juce::ComponentListener {
public:
    WindowWhileShown(juce::Component& popup, int styleFlags);
    ~WindowWhileShown() override;

    WindowWhileShown(const WindowWhileShown&) = delete;
    WindowWhileShown& operator=(const WindowWhileShown&) = delete;

private:
    void componentVisibilityChanged(juce::Component&) override;
    void place();

    juce::Component& popup;
    const int styleFlags;
};
