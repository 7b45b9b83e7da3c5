// Every colour id the widgets and dialog frames read from the skin is defined by both skins, so
// no drawing asks a skin for a colour it does not have.
#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "widget_test_support.h"

namespace {

// The skins are asked whether an id is specified, not for its colour: JUCE's findColour answers
// black for an id the skin lacks, which could not be told from a real black.
TEST(WidgetColours, BothSkinsDefineEveryIdTheWidgetsRead) {
    // The list is kept by hand. An id that a widget begins to read has to be added here, or a skin
    // that lacks it goes unnoticed. The names only label failures.
    const struct {
        const char* name;
        int id;
    } ids[] = {
        {"button background", colour_ids::buttonBackground},
        {"button background, over", colour_ids::buttonBackgroundOver},
        {"button background, on", colour_ids::buttonBackgroundOn},
        {"button background, disabled", colour_ids::buttonBackgroundDisabled},
        {"button text", colour_ids::buttonText},
        {"button text, over", colour_ids::buttonTextOver},
        {"button text, on", colour_ids::buttonTextOn},
        {"secondary text", colour_ids::buttonSecondaryText},
        {"secondary text, over", colour_ids::buttonSecondaryTextOver},
        {"button frame", colour_ids::buttonFrame},
        {"button frame, on", colour_ids::buttonFrameOn},
        {"drop-down arrow", colour_ids::dropDownArrow},
        {"drop-down arrow, over", colour_ids::dropDownArrowOver},
        {"scroll arrow background", colour_ids::arrowButtonBackground},
        {"scroll arrow background, over", colour_ids::arrowButtonBackgroundOver},
        {"scroll arrow", colour_ids::arrowButtonArrow},
        {"scroll arrow, over", colour_ids::arrowButtonArrowOver},
        {"tab bar background", colour_ids::tabBarBackground},
        {"tab text, selected", colour_ids::tabTextSelected},
        {"tab text, over", colour_ids::tabTextOver},
        {"tab text", colour_ids::tabText},
        {"tab background", colour_ids::tabBackground},
        {"tab background, over", colour_ids::tabBackgroundOver},
        {"tab background, selected", colour_ids::tabBackgroundSelected},
        {"tab arrow", colour_ids::tabDropDownArrow},
        {"tab arrow, selected", colour_ids::tabDropDownArrowSelected},
        {"window title", colour_ids::windowTitleBackground},
        {"window title text", colour_ids::windowTitleText},
        {"window border", colour_ids::windowBorder},
    };
    // Both skins are plain locals, used without being made the default look-and-feel, so no
    // fixture is needed.
    LookAndFeel_S1 black;
    LookAndFeel_S2 white;
    for (const auto& id : ids) {
        // The trace names the id in a failure, and EXPECT lets the loop go on, so one run lists
        // all the ids missing from either skin.
        SCOPED_TRACE(id.name);
        EXPECT_TRUE(black.isColourSpecified(id.id));
        EXPECT_TRUE(white.isColourSpecified(id.id));
    }
}

}  // namespace
