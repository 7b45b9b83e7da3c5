/*
 * Tells the skins apart by comparing one colour of the default look-and-feel with a fixed value;
 * nothing is cached, so a look made before a skin change stays as it was.
 */
#include "formula_editor/widgets/skin_scroll_bars.h"

#include "look/skin/colour_ids.h"
#include "look/skin/scroll_bar_look_and_feels.h"

namespace {

constexpr juce::uint32 kBlackSkinPanel = 0xffa9b0c4;

}  // namespace

bool isBlackSkinActive() {
    auto& skin = juce::LookAndFeel::getDefaultLookAndFeel();
    // Asked first because findColour asserts on an id that was never set.
    return skin.isColourSpecified(colour_ids::editorPanelBackground) &&
           skin.findColour(colour_ids::editorPanelBackground) == juce::Colour(kBlackSkinPanel);
}

std::unique_ptr<juce::LookAndFeel> makeSkinScrollBarLookAndFeel() {
    if (isBlackSkinActive())
        return std::make_unique<ScrollBarSetLookAndFeel_S1>();
    return std::make_unique<ScrollBarSetLookAndFeel_S2>();
}
