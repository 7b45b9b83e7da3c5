/*
 * Answers from the skin manager if one already exists, otherwise from JUCE's default look-and-feel
 * or the number itself.
 */
#include "kline/indicator/skin_access.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/look_and_feel_mgr.h"
#include "look/skin/skins.h"

namespace kline {

int currentSkinStyle() {
    const auto* manager = CLookAndFeelMgr::getInstanceWithoutCreating();
    if (manager != nullptr)
        return manager->getStyle();
    return dynamic_cast<LookAndFeel_S2*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr ? 1 : 0;
}

juce::Colour formulaColour(int rgb) {
    if (const auto* manager = CLookAndFeelMgr::getInstanceWithoutCreating())
        return manager->mapFormulaColour(rgb);
    // The mask drops whatever the top byte held before full alpha goes in: 0x00123456 becomes
    // 0xff123456.
    return juce::Colour(0xff000000u | (static_cast<juce::uint32>(rgb) & 0x00ffffffu));
}

juce::Colour skinColour(int colourId) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(colourId); }

}  // namespace kline
