/*
 * Sizes, moves and paints the small box from its text and orientation. On a time axis the text has
 * to be set before setPosition, because the width is measured from it there. On a value axis the
 * width comes from the owner's earlier setBounds and stays.
 */
#include "kline/axes/vernier.h"

#include "look/skin/colour_ids.h"

namespace {

juce::Colour vernierSkinColour(int colourId) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colourId); }

}  // namespace

CVernier::CVernier() {
    // Mouse events pass through to the component beneath, so mouseMove here runs when the axis
    // forwards an event.
    setInterceptsMouseClicks(false, false);
    toFront(false);
}

void CVernier::setText(const juce::String& newText) {
    if (newText == text)
        return;
    text = newText;
    repaint();
}

int CVernier::getTextWidth() const { return static_cast<int>(font.getStringWidthFloat(text)) + 2; }

int CVernier::getTextHeight() const { return static_cast<int>(font.getHeight() + 4); }

void CVernier::setPosition(int x, int y) {
    if (orientation == timeOrientation) {
        const int width = font.getStringWidth(text) + 8;
        setBounds(x - width / 2, getY(), width, static_cast<int>(font.getHeight() + 6));
    } else {
        const int height = static_cast<int>(font.getHeight() + 4);
        // A height of 18 at y = 100 puts the top at 91.
        setBounds(getX(), y - height / 2, getWidth(), height);
    }
}

void CVernier::mouseMove(const juce::MouseEvent& e) {
    if (auto* parent = getParentComponent()) {
        const auto at = e.getEventRelativeTo(parent).getPosition();
        setPosition(at.x, at.y);
    }
}

void CVernier::paint(juce::Graphics& g) {
    g.fillAll(vernierSkinColour(colour_ids::klineInfoBackground));
    g.setColour(vernierSkinColour(colour_ids::klineInfoCaption));
    g.setFont(font);
    // Leaves one pixel on each side for the border that paintOverChildren draws.
    g.drawText(text, getLocalBounds().reduced(1),
               orientation == valueOrientation ? juce::Justification::centredLeft : juce::Justification::centred, true);
}

void CVernier::paintOverChildren(juce::Graphics& g) {
    g.setColour(vernierSkinColour(colour_ids::klineInfoBorder));
    g.drawRect(getLocalBounds(), 1);
}
