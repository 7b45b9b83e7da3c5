// The keyboard's place on the login page: a ring around the control of the page that holds the
// keyboard focus (the phone box while its editor is open included), drawn over the page's controls.
// It takes no clicks and follows the focus wherever it moves. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class FocusMark : public juce::Component, private juce::FocusChangeListener {
public:
    static constexpr int gap = 2;

    // Lays itself over the whole page, above the page's controls.
    explicit FocusMark(juce::Component& page);
    ~FocusMark() override;

    // The control of the page the ring stands around; null when no control has the focus.
    juce::Component* getMarked() const;
    // Where the ring around a control of the page is drawn (within the page).
    juce::Rectangle<int> ringAround(const juce::Component& control) const;

    void paint(juce::Graphics&) override;
    void parentSizeChanged() override;

private:
    void globalFocusChanged(juce::Component* focused) override;

    juce::Component& page;
};
