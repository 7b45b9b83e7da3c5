// The free-hand pen: Brush, a transparent overlay over the whole chart on which the user draws
// strokes with the mouse, and CSetBrush, its 84 x 66 panel of three width buttons and a colour
// box. The toolbox makes and destroys both together; strokes are never saved. The pen's width
// and colour are tool 70's default style (LineOptionMgr): read when the overlay is made, stored
// when it goes. Message thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "drawing/line_option.h"

class Brush : public juce::Component {
public:
    Brush();
    // Stores the pen's width and colour as tool 70's default style.
    ~Brush() override;

    // Neither repaints: every stroke takes the style current when it is painted.
    void setStrokeColour(juce::uint32 argb) { style.colour = juce::Colour(argb); }
    void setStrokeWidth(float width) { style.thick = width; }
    const LineOption& getStyle() const { return style; }
    const std::vector<juce::Path>& getStrokes() const { return strokes; }

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override {}

private:
    bool penShown() { return getMouseCursor() == penCursor; }

    LineOption style;
    std::vector<juce::Path> strokes;
    juce::MouseCursor penCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Brush)
};

// A width button: a dot of its diameter, on a blue ground while under the mouse or on.
class CLineWidthButton : public juce::Button {
public:
    explicit CLineWidthButton(float diameter) : juce::Button({}), lineWidth(diameter) {}
    float getLineWidth() const { return lineWidth; }
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    const float lineWidth;
};

// The pen panel's colour box: colours as swatches (the item id is the ARGB value), never text.
class CLineColourLookAndFeel : public juce::LookAndFeel_V3 {
public:
    CLineColourLookAndFeel();
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
};

class CSetBrush : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener {
public:
    // The callbacks receive the width (1, 2 or 3) and the colour (ARGB). The first width runs
    // at once, red follows asynchronously.
    CSetBrush(std::function<void(float)> widthCallback, std::function<void(juce::uint32)> colourCallback);
    ~CSetBrush() override;

    juce::OwnedArray<CLineWidthButton>& getWidthButtons() { return widthButtons; }
    juce::ComboBox& getColourBox() { return *colourBox; }

    void paint(juce::Graphics&) override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;

private:
    std::function<void(float)> widthCallback;
    std::function<void(juce::uint32)> colourCallback;
    juce::OwnedArray<CLineWidthButton> widthButtons;
    std::unique_ptr<juce::ComboBox> colourBox;
    std::unique_ptr<CLineColourLookAndFeel> colourBoxLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CSetBrush)
};
