/*
 * Shows an icon, a message and a button, and ends the surrounding dialog when the button is
 * pressed. Return is routed through the button, so both ways meet in buttonClicked, which looks up
 * the enclosing window and ends its modal state with 1. showMsgComponentDialog puts the box in a
 * frame and blocks until that happens or the frame is closed.
 */
#include "account/panels/msg_component.h"

#include "look/images/stored_image.h"
#include "look/dialogs/common_dialog.h"
#include "look/skin/colour_ids.h"

namespace {

// Indexed by MsgComponent::Kind, so the order must match success, redWarning, warning.
const char* const kIconFiles[] = {"popup_icon_ok.png", "popup_icon_warning_red.png", "popup_icon_warning.png"};

juce::Image resourcePicture(const char* fileName) {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("res").getChildFile(fileName);
    return stored_image::load(file);
}

}  // namespace

MsgComponent::MsgComponent(int kindToShow, const juce::String& text, const juce::String& buttonLabel)
    : message(text), buttonText(buttonLabel), button(buttonLabel), kind(kindToShow) {
    button.setName("new button");
    button.setColour(colour_ids::buttonBackground, juce::Colour(0xff2289e7));
    button.addListener(this);
    addChildComponent(button);
    button.setVisible(buttonText.isNotEmpty());

    label.setName("new label");
    label.setFont(juce::Font(16.0f));
    label.setJustificationType(juce::Justification::centred);
    label.setEditable(false, false, false);
    label.setColour(juce::Label::textColourId, juce::Colour(0xff333333));
    label.setText(message, juce::dontSendNotification);
    addAndMakeVisible(label);

    for (int i = 0; i < 3; ++i)
        icons[i] = resourcePicture(kIconFiles[i]);
    setSize(500, 360);
    setWantsKeyboardFocus(true);
}

MsgComponent::~MsgComponent() { button.removeListener(this); }

void MsgComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    // The range test must come first, as kind may hold any number and indexes icons.
    if (kind < success || kind > warning || !icons[kind].isValid())
        return;
    const auto& icon = icons[kind];
    g.drawImageWithin(icon, (getWidth() - icon.getWidth()) / 2, 60, 80, 80, juce::RectanglePlacement::centred);
}

void MsgComponent::resized() {
    button.setBounds((getWidth() - 260) / 2, getHeight() - 76, 260, 36);
    label.setBounds(0, getHeight() / 2 + 10, getWidth(), 25);
}

// Keys other than Return are reported as unhandled and so stay available to the parents.
bool MsgComponent::keyPressed(const juce::KeyPress& key) {
    if (key.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    button.triggerClick();
    return true;
}

void MsgComponent::buttonClicked(juce::Button*) {
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(1);
}

int showMsgComponentDialog(int kind, const juce::String& title, const juce::String& message,
                           const juce::String& buttonText) {
    // Declared before the frame, so the content is destroyed after the frame that points to it.
    MsgComponent content(kind, message, buttonText);
    CQvCommonDialog frame(title, &content, juce::DocumentWindow::closeButton, true, false);
    frame.setWantsKeyboardFocus(false);
    // Return reaches the message box once the frame shows.
    juce::MessageManager::callAsync([box = juce::Component::SafePointer<MsgComponent>(&content)] {
        if (box != nullptr && box->isShowing())
            box->grabKeyboardFocus();
    });
    return frame.runModal();
}
