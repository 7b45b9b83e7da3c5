// The service agreement: the text of "protocol.txt" (current directory) in a read-only editor
// under the title "用户注册协议", and the "同意" (agree) box. The login page shows it for reading
// (ticked, fixed); a page that asks for agreement hands in its own flag, which the box then
// shows and sets. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ProtocolComponent : public juce::Component, private juce::Button::Listener {
public:
    // ownerAgreed, when given, is the box's state and follows its clicks (agreed is then not
    // used). 600 x 500.
    ProtocolComponent(bool* ownerAgreed, bool agreed, bool enabled);
    ~ProtocolComponent() override;

    // The text of "protocol.txt" in the current directory, read as a stored file
    // (look/settings/stored_text.h); empty when there is none, and, logged, when it cannot be read
    // (not a regular file, too large, not UTF-8). Any thread.
    static juce::String agreementText();

    juce::ToggleButton& getAgreeBox() noexcept { return agreeBox; }
    juce::TextEditor& getText() noexcept { return text; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked(juce::Button*) override;

    bool* const ownerAgreed;
    juce::TextEditor text;
    juce::ToggleButton agreeBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProtocolComponent)
};
