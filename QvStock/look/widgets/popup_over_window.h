// Shows a popup (a parentless component) over the window its anchor sits in, at a place given
// relative to the anchor, and lets a hidden popup cost nothing.
//
// Shown, the popup becomes a child on top of the anchor's top-level component when it fits there
// whole: no window of its own to make, map and place, so showing it costs a paint. When it does
// not fit (the anchor is in no window, or the window is too small for it), or a window another
// program embeds in ours (a web page) shows where it would stand, it is a desktop window
// of its own with the given style flags, and only while it shows: every desktop window, a hidden
// one too, has JUCE tick a repaint timer on the message thread at the display's refresh rate. A
// hidden popup is taken off the desktop at once; a hidden child stays where it is, costing nothing.
//
// The popup is set visible or hidden by its owner (setVisible); this object places it each time.
// Both components must outlive this object, which takes the popup out of the window or off the
// desktop as it goes. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PopupOverWindow : private juce::ComponentListener {
public:
    PopupOverWindow(juce::Component& popup, juce::Component& anchor, int styleFlags);
    ~PopupOverWindow() override;

    PopupOverWindow(const PopupOverWindow&) = delete;
    PopupOverWindow& operator=(const PopupOverWindow&) = delete;

    // Where the popup's top-left stands, in the anchor's coordinates; a shown popup moves there.
    void setOffset(juce::Point<int> topLeftFromAnchor);
    // Places a shown popup again: in the window or on the desktop, where the offset says (after
    // the anchor's window moved or changed size).
    void place();

private:
    void componentVisibilityChanged(juce::Component&) override;

    juce::Component& popup;
    juce::Component& anchor;
    const int styleFlags;
    juce::Point<int> offset;
};
