// The program's text buttons. CHvButton paints itself from its own colour ids (the skin supplies
// their defaults, an owner may set them per button), so every button follows the skin and changes
// colour under the mouse and when toggled on. SubHvButton adds a picture and a choice of
// background shapes; GradientHvButton fills its background with a horizontal gradient.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CHvButton : public juce::TextButton {
public:
    // Kind 0 draws its text justified inside the button, with an optional secondary text at
    // the right end; kind 1 draws its characters one under the other from a fixed margin (the
    // side bar's buttons, 26 pixels wide).
    CHvButton(const juce::String& text, int kind = 0);

    void setFont(const juce::Font& newFont) { font = newFont; }
    const juce::Font& getFont() const noexcept { return font; }
    void setJustification(juce::Justification newJustification) { justification = newJustification; }
    // Drawn right-aligned in the same area as the text (menu shortcuts); kind 0 only.
    void setSecondaryText(const juce::String& text) { secondaryText = text; }
    // 0 gives square corners.
    void setCornerSize(int size);

    // Height that stacks a kind-1 button's characters one above the other.
    int getPreferredHeight() const;

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

protected:
    // Background colour of the state: disabled, toggled on, under the mouse or normal.
    juce::Colour backgroundColour(bool isMouseOver) const;
    // Text colour of the state: disabled, toggled on, under the mouse or normal.
    juce::Colour textColour(bool isMouseOver) const;
    // Draws the text (and the secondary text) as the button's kind asks.
    void paintText(juce::Graphics&, bool isMouseOver) const;
    int getCornerSize() const noexcept { return cornerSize; }

private:
    juce::Font font{20.0f, juce::Font::plain};
    int topMargin = 16;
    int leftMargin = 5;
    int fontHeight = 16;
    int lineHeight = 26;
    const int kind;
    int cornerSize = 0;
    juce::Justification justification{juce::Justification::centred};
    juce::String secondaryText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CHvButton)
};

class SubHvButton : public CHvButton {
public:
    // Background shapes.
    enum Style {
        standardBackground = 1,  // drawn by the look-and-feel
        pill = 2,                // rounded with half the height
        roundedBottom = 3,       // bottom corners rounded with radius 10
        underline = 4,           // standard background and a line under the text
        ellipse = 5,
    };
    // Which side of the text the picture stands.
    enum ImageSide { imageLeft = 1, imageRight = 2 };

    SubHvButton(const juce::String& text, int style);

    // The picture shown normally and the one shown under the mouse or pressed; repaints.
    void setImages(const juce::Image& normal, const juce::Image& over, int imageSide);
    bool hasNormalImage() const { return normalImage.isValid(); }

    // Where the text is drawn at the button's present size: beside the picture when there is one.
    juce::Rectangle<int> getTextArea() const;
    // The narrowest width whose text area holds the whole text in the button's font.
    int getWidthForText() const;

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    // Between the button's ends and its picture or text, and between the picture and the text.
    static constexpr int pictureMargin = 6;
    static constexpr int gapAfterLeftPicture = 3;
    static constexpr int gapBeforeRightPicture = 2;

    // The picture's column, as high as the button.
    juce::Rectangle<int> pictureSlot() const;

    juce::Image normalImage, overImage;
    const int style;
    int imageSide = imageLeft;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SubHvButton)
};

class GradientHvButton : public CHvButton {
public:
    struct GradientColours {
        juce::Colour left, right;
    };

    // All colours start transparent.
    GradientHvButton(const juce::String& text, int kind = 0);

    void setColours(const GradientColours& normal, const GradientColours& over, const GradientColours& down);

    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    GradientColours normalColours, overColours, downColours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GradientHvButton)
};
