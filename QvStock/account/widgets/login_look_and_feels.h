// The look of the login page on the dark skin's colours: the user box with its rounded outline
// and drop-down list, the progress bar of the loading, and the password editor's outline.
// Owned by the login page and taken off its controls before they go. Message thread only.
#pragma once

#include <functional>

#include "look/skin/skins.h"

class LoginLookAndFeel : public LookAndFeel_S1 {
public:
    // The user list: white, items dark grey, the highlighted one on blue. Return in the user
    // box runs userBoxReturn.
    explicit LoginLookAndFeel(std::function<void()> userBoxReturn);

    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                         const juce::String& text) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override {}

private:
    std::function<void()> userBoxReturn;
    float cornerSize = 3.0f;
};

class PasswordLookAndFeel : public LookAndFeel_S1 {
public:
    // A rounded outline in the focused outline colour while the editor takes input, else in
    // its outline colour.
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;

private:
    float cornerSize = 3.0f;
};
