// One of the two skins as JUCE's default look-and-feel, for the tests and screenshot programs
// that draw in both: 0 black, 1 white. The default is cleared before a skin replaces it and when
// this goes, so that no component is left with a look-and-feel that is gone.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/skins.h"

class DefaultSkin {
public:
    DefaultSkin() = default;
    explicit DefaultSkin(int style) { use(style); }
    ~DefaultSkin() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
    DefaultSkin(const DefaultSkin&) = delete;
    DefaultSkin& operator=(const DefaultSkin&) = delete;

    void use(int style) {
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        if (style == 0)
            skin = std::make_unique<LookAndFeel_S1>();
        else
            skin = std::make_unique<LookAndFeel_S2>();
        juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
    }

    // The skin in use; only after use().
    juce::LookAndFeel& lookAndFeel() const { return *skin; }

private:
    std::unique_ptr<juce::LookAndFeel> skin;
};
