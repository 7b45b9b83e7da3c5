// Small widgets of the drawing dialogs: ColorButton, a button that shows a colour, and
// DeleteLineComponent, the content of the "delete all lines" confirmation. Message thread only.
#pragma once

#include <memory>

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"

// The OK and Cancel buttons of the drawing dialogs: rounded by 3, a plain 16-point font, Cancel
// grey with white text and the given background under the mouse.
void styleDialogButtons(CHvButton& ok, CHvButton& cancel, juce::Colour cancelBackgroundOver);

class ColorButton : public juce::Button {
public:
    ColorButton();
    void setButtonColour(juce::Colour newColour) {
        colour = newColour;
        repaint();
    }
    juce::Colour getButtonColour() const { return colour; }
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Colour colour;
};

// A question, OK and Cancel. OK emits the confirmation and ends the enclosing dialog with 1,
// Cancel ends it with 2.
class DeleteLineComponent : public juce::Component, public juce::Button::Listener {
public:
    DeleteLineComponent();
    ~DeleteLineComponent() override;

    boost::signals2::connection connectConfirmed(const std::function<void()>& slot) {
        return confirmedSignal.connect(slot);
    }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    void endDialog(int result);

    std::unique_ptr<CHvButton> okButton;
    std::unique_ptr<CHvButton> cancelButton;
    boost::signals2::signal<void()> confirmedSignal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeleteLineComponent)
};
