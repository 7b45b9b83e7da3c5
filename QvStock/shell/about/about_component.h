// The about page: the product's icon, version and release date (the program's one version,
// AppConstants::productVersion) and the rights notice, shown in the "关于我们" dialog. Message
// thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CAboutComponent : public juce::Component {
public:
    CAboutComponent();

    // White page; the icon of skin image list 38 (when the skin has it) centred near the top;
    // version, release date and the rights notice centred below it.
    void paint(juce::Graphics& g) override;
};

// Runs the about dialog (400 x 280, close button only) modally and returns its result.
int showAboutDialog();
