// The boxed label that rides on an axis at the mouse or crosshair position and shows the time
// or the value there. It takes no mouse clicks; its owner shows and hides it.
//
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CVernier : public juce::Component {
public:
    // 0 on a time axis (centred on x), 1 on a value axis (centred on y).
    static constexpr int timeOrientation = 0;
    static constexpr int valueOrientation = 1;

    CVernier();

    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }
    // The text's width in the vernier's font, plus 2.
    int getTextWidth() const;
    int getTextHeight() const;
    // Centres the vernier on x (time) or y (value) in its parent; the other coordinate stays.
    void setPosition(int x, int y);
    void setOrientation(int newOrientation) { orientation = newOrientation; }
    int getOrientation() const { return orientation; }

    void mouseMove(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;

private:
    juce::String text{"---"};
    juce::Font font{14.0f};
    int orientation = timeOrientation;
};
