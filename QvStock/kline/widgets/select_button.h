// The check box of the indicator parameter dialog, drawn with the skin's three check-box
// pictures (unchecked, unchecked under the mouse, checked). A press toggles it and tells the
// listener. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SelectButton : public juce::Component {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void selectionToggled() = 0;
    };

    explicit SelectButton(bool checked);

    void setChecked(bool on);
    bool isChecked() const { return checked; }
    void setListener(Listener* newListener) { listener = newListener; }

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;

private:
    void loadImages();

    juce::Image normalImage;
    juce::Image overImage;
    juce::Image checkedImage;
    bool checked;
    bool mouseOver = false;
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SelectButton)
};
