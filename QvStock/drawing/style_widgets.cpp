/*
 * Paints a colour swatch button, styles the dialogs' button pair, and runs the delete
 * confirmation, where a click on OK first emits a signal and then ends the enclosing modal window
 * with a result code.
 */
#include "drawing/style_widgets.h"

#include "look/skin/colour_ids.h"
#include "drawing/line_data.h"
#include "look/text/utf8.h"

// Painting is cached in an image, so a new colour shows only after a repaint, which
// setButtonColour requests. The initial colour is fully transparent.
ColorButton::ColorButton() : juce::Button("ColorButton"), colour(0x00000000) { setBufferedToImage(true); }

void ColorButton::paintButton(juce::Graphics& g, bool, bool) {
    g.fillAll(colour);
    g.setColour(juce::Colour(0xff808080));
    g.drawRect(getLocalBounds(), 1);
}

void styleDialogButtons(CHvButton& ok, CHvButton& cancel, juce::Colour cancelBackgroundOver) {
    for (auto* button : {&ok, &cancel}) {
        button->setCornerSize(3);
        button->setFont(juce::Font(16.0f, juce::Font::plain));
    }
    cancel.setColour(colour_ids::buttonBackground, juce::Colour(0xff999999));
    cancel.setColour(colour_ids::buttonBackgroundOver, cancelBackgroundOver);
    cancel.setColour(colour_ids::buttonText, juce::Colours::white);
    cancel.setColour(colour_ids::buttonTextOn, juce::Colours::white);
}

DeleteLineComponent::DeleteLineComponent()
    : okButton(std::make_unique<CHvButton>(utf8("确 定"), 0)),
      cancelButton(std::make_unique<CHvButton>(utf8("取 消"), 0)) {
    for (auto* button : {okButton.get(), cancelButton.get()}) {
        addAndMakeVisible(*button);
        button->addListener(this);
    }
    styleDialogButtons(*okButton, *cancelButton, juce::Colour(0xff999999).darker(0.4f));
    // Comes after the buttons are created, because setSize calls resized, which uses both. At
    // width 360, OK spans x 200 to 270 and Cancel 280 to 350.
    setSize(360, 200);
}

DeleteLineComponent::~DeleteLineComponent() { confirmedSignal.disconnect_all_slots(); }

void DeleteLineComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setFont(juce::Font(18.0f, juce::Font::plain));
    g.setColour(juce::Colour(0xff333333));
    g.drawText(utf8("确定要删除所有画线吗？"), getLocalBounds().withTrimmedBottom(40), juce::Justification::centred,
               true);
}

void DeleteLineComponent::resized() {
    okButton->setBounds(200, getHeight() - 40, 70, 30);
    cancelButton->setBounds(getWidth() - 80, getHeight() - 40, 70, 30);
}

void DeleteLineComponent::endDialog(int result) {
    // Without an enclosing DocumentWindow there is no modal state to end, and the click closes
    // nothing.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(result);
}

void DeleteLineComponent::buttonClicked(juce::Button* button) {
    if (button == okButton.get()) {
        // Emitted first, so the connected slots have run before the modal state ends.
        confirmedSignal();
        endDialog(1);
    } else if (button == cancelButton.get()) {
        endDialog(2);
    }
}
