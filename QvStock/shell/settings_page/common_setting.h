// The system settings page, the content of the "系统设置" dialog: the user picks the sound played
// for notifications, "默认声音" or "无声音". Confirming the dialog stores the choice as the
// per-user setting "audioId" (1 the default sound, 2 no sound), which the notification sound
// follows. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"

class CCommonSetting : public juce::Component, public juce::Button::Listener {
public:
    // Item ids of the sound choice, as stored.
    enum SoundId { defaultSound = 1, noSound = 2 };
    static constexpr const char* kArchiveName = "audioId";

    // Selects the stored sound (the default sound when none is stored); 225 x 155.
    CCommonSetting();
    ~CCommonSetting() override;

    // The id of the chosen sound; 0 when a stored value matched no item and nothing was chosen.
    int getSelectedSoundId() const { return soundList.getSelectedId(); }
    juce::ComboBox& getSoundList() noexcept { return soundList; }
    juce::Button& getOkButton() noexcept { return okButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void paint(juce::Graphics&) override;
    void resized() override;
    // The caption takes the skin's dialog text colour.
    void lookAndFeelChanged() override;
    // OK ends the enclosing window's modal state with 1, Cancel with 2.
    void buttonClicked(juce::Button*) override;

private:
    juce::ImageComponent icon;
    juce::Label caption;
    juce::ComboBox soundList;
    CHvButton okButton;
    CHvButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CCommonSetting)
};

// Runs the page modally in a 400 x 280 "系统设置" dialog; when it ends with OK, stores the chosen
// sound as "audioId". Returns the dialog's result.
int runSystemSettingsDialog();
