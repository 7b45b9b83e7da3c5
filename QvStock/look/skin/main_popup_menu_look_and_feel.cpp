/*
 * Paints popup menus and fixes their row sizes, taking most colours from the default look-and-feel
 * at each paint, so a menu follows a change of skin without being rebuilt. An item is drawn from
 * left to right: an icon or a tick column uses up the left part of the row, and the text gets what
 * remains.
 */
#include "look/skin/main_popup_menu_look_and_feel.h"

#include "look/skin/colour_ids.h"

// The check comes first because findColour on a look-and-feel that lacks the id would not reach
// this object's own colours.
juce::Colour CMainPopupMenuLookAndFeel::skinColour(int colourId) const {
    const auto& current = juce::LookAndFeel::getDefaultLookAndFeel();
    return current.isColourSpecified(colourId) ? current.findColour(colourId) : findColour(colourId);
}

void CMainPopupMenuLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height) {
    g.fillAll(skinColour(colour_ids::popupMenuBackground));
    g.setColour(skinColour(colour_ids::popupMenuBorder));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 1.0f);
}

void CMainPopupMenuLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  bool isSeparator, bool isActive, bool isHighlighted,
                                                  bool isTicked, bool hasSubMenu, const juce::String& text,
                                                  const juce::String& shortcutText, const juce::Drawable* icon,
                                                  const juce::Colour* textColour) {
    if (isSeparator) {
        drawPopupMenuSeparator(g, area, juce::Colour(0xff3a4053));
        return;
    }

    // Later choices win: the caller's colour replaces the skin's, highlighting replaces both, and
    // an inactive item overrides them all.
    auto colour = textColour != nullptr ? *textColour : skinColour(colour_ids::popupMenuText);
    auto r = area.reduced(1);
    if (isHighlighted) {
        g.setColour(skinColour(colour_ids::popupMenuHighlight));
        g.fillRect(r);
        colour = skinColour(colour_ids::popupMenuHighlightedText);
    }
    if (!isActive)
        colour = findColour(colour_ids::popupMenuInactiveText);
    g.setColour(colour);
    usePopupMenuFont(g, area);

    if (icon != nullptr) {
        // The icon keeps its own size, centred vertically and starting 15% into the row, and such
        // an item shows no tick. With a 120 by 30 area at 0,0 and a 16-pixel icon, it spans 17.7
        // to 33.7 and the text starts at 39.
        const auto iconBounds = icon->getDrawableBounds();
        const juce::Rectangle<float> place(
            static_cast<float>(area.getX()) + 0.15f * static_cast<float>(r.getWidth()),
            static_cast<float>(r.getCentreY()) - iconBounds.getHeight() * 0.5f, iconBounds.getWidth(),
            iconBounds.getHeight());
        icon->drawWithin(g, place, juce::RectanglePlacement::stretchToFit, 1.0f);
        r.setLeft(static_cast<int>(place.getRight()) + 6);
    } else {
        // The square is cut off even when nothing is ticked, so that texts line up; a 30-pixel row
        // leaves a 16-pixel tick.
        const auto tickArea = r.removeFromLeft(r.getHeight()).reduced(6).toFloat();
        if (isTicked) {
            const auto tick = getTickShape(1.0f);
            g.fillPath(tick, tick.getTransformToScaleToFit(tickArea, true));
        }
    }

    drawPopupMenuItemText(g, r, text, shortcutText, hasSubMenu);
}

juce::Font CMainPopupMenuLookAndFeel::getPopupMenuFont() { return juce::Font(17.0f); }

void CMainPopupMenuLookAndFeel::getIdealPopupMenuItemSize(const juce::String&, bool isSeparator,
                                                          int standardMenuItemHeight, int& idealWidth,
                                                          int& idealHeight) {
    // A standard height of 30 gives a 3-pixel separator, and one of 0 or less gives 10. The text
    // is ignored, so a long name does not widen the menu.
    if (isSeparator) {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }
    idealWidth = 120;
    idealHeight = 30;
}
