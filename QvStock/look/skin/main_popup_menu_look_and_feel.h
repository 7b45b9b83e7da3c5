// The look-and-feel of the main window's popup menus: flat 30-pixel rows in the current skin's
// popup-menu colours.
#pragma once

#include "look/skin/look_and_feel_base.h"

class CMainPopupMenuLookAndFeel : public LookAndFeelBase {
public:
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;

private:
    // A colour of the skin in force (JUCE's default look-and-feel), or this look-and-feel's own
    // when the default one does not define the id.
    juce::Colour skinColour(int colourId) const;
};
