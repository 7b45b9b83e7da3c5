/*
 * Shows the registration agreement and carries the state of its box back to the caller. The
 * constructor loads the text once, sets the box from the owner's flag or the value passed in, and
 * ends with the size, which lays out the children. After that only the box changes, and a click
 * copies its state to the owner's flag when there is one.
 */
#include "account/panels/protocol_component.h"

#include "look/desktop/program_log.h"
#include "look/settings/stored_text.h"
#include "look/text/utf8.h"

namespace {

// Far more than any agreement's text.
constexpr std::size_t kMaxAgreementBytes = 4u << 20;

}  // namespace

juce::String ProtocolComponent::agreementText() {
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile("protocol.txt");
    juce::String text;
    if (!file.exists())
        return text;
    if (const auto read = stored_text::read(file, kMaxAgreementBytes, text); read.failed())
        QV_PROGRAM_LOG(Warn, "the service agreement is not shown: " << file.getFullPathName() << ": "
                                                                    << read.getErrorMessage());
    return text;
}

ProtocolComponent::ProtocolComponent(bool* ownerFlag, bool agreed, bool enabled)
    : ownerAgreed(ownerFlag), agreeBox(utf8("同意")) {
    text.setMultiLine(true, true);
    text.setReadOnly(true);
    text.setScrollbarsShown(true);
    text.setScrollBarThickness(13);
    text.setCaretVisible(false);
    text.setColour(juce::TextEditor::textColourId, juce::Colour(0xff666666));
    text.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    text.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    text.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    text.setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xff9c9fa9));
    text.setFont(juce::Font(18.0f));
    text.setText(agreementText(), false);
    addAndMakeVisible(text);

    agreeBox.addListener(this);
    agreeBox.setColour(juce::ToggleButton::textColourId, juce::Colour(0xff333333));
    // The owner's flag wins over agreed: with a flag of false and agreed true the box starts
    // unticked. No notification is sent, so setting the start state does not run buttonClicked and
    // write to the flag.
    agreeBox.setToggleState(ownerAgreed != nullptr ? *ownerAgreed : agreed, juce::dontSendNotification);
    agreeBox.setEnabled(enabled);
    addAndMakeVisible(agreeBox);
    setSize(600, 500);
}

ProtocolComponent::~ProtocolComponent() { agreeBox.removeListener(this); }

void ProtocolComponent::buttonClicked(juce::Button*) {
    // The flag is written through a plain pointer, so it must outlive this component.
    if (ownerAgreed != nullptr)
        *ownerAgreed = agreeBox.getToggleState();
}

void ProtocolComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(20.0f));
    g.drawText(utf8("用户注册协议"), 0, 0, getWidth(), 40, juce::Justification::centred);
    g.setColour(juce::Colour(0xffcccccc));
    // At 600 x 500 the lines lie at y 40, 43 and 440, from x 30 to 570.
    for (const int y : {40, 43, getHeight() - 60})
        g.fillRect(30, y, getWidth() - 60, 1);
}

void ProtocolComponent::resized() {
    text.setBounds(30, 65, getWidth() - 35, 315);
    agreeBox.setBounds(getWidth() - 80, 415, 150, 24);
}
