// The chart's pane geometry and its key vocabulary, without components.
#include <gtest/gtest.h>

#include "kline/chart/chart_archive.h"
#include "kline/chart/chart_keys.h"
#include "kline/chart/pane_layout.h"

namespace {

using juce::Rectangle;

// Each sub-pane takes one unit. The price pane weighs seven units beside a single sub-pane and
// three beside two or more, and the unit is the height divided by the sum, rounded down.
TEST(PaneLayout, SubPanesTakeWholeUnitsFromTheBottomAndThePricePaneTheRest) {
    struct Case {
        int subPanes;
        int areaHeight;
        int slotHeight;
        int pricePaneHeight;
    };
    const Case cases[] = {
        {0, 300, 0, 300},   // the price pane alone
        {1, 300, 90, 210},  // unit 30: 7 + 3
        {2, 303, 60, 183},  // unit 60: 3 + 1 + 1, the remainder of 3 to the price pane
        {8, 100, 9, 28},    // unit 9: 3 + 8 x 1
        {9, 100, 9, 28},    // asked for nine: eight
    };
    for (const auto& c : cases) {
        // The area starts at y = 20, so a layout that ignored the area's own origin would fail
        // here.
        const auto slots = kline::layoutPaneSlots({0, 20, 500, c.areaHeight}, c.subPanes);
        SCOPED_TRACE(c.subPanes);
        EXPECT_EQ(slots.pricePane, Rectangle<int>(0, 20, 500, c.pricePaneHeight));
        int top = 20 + c.pricePaneHeight;
        for (const auto& pane : slots.subPanes) {
            // With one sub-pane in 300 pixels the slot starts at 20 + 210 = 230, so the pane is at
            // y = 232 and 88 high: the gap comes out of the slot, not on top of it.
            EXPECT_EQ(pane, Rectangle<int>(0, top + 2, 500, c.slotHeight - 2)) << "a 2-pixel gap above each";
            top += c.slotHeight;
        }
        // This also checks the number of panes. For nine asked, 28 + 8 x 9 = 100 fits, while a
        // ninth slot would end 9 pixels too low.
        EXPECT_EQ(top, 20 + c.areaHeight) << "the slots end at the area's bottom";
    }
}

TEST(PaneLayout, ThePricePaneGivesThePlotNewsStripAndAxisTheirPlaces) {
    const auto parts = kline::layoutPricePane(600, 400, 60);
    // One pixel stays free at the left. The plot is 600 - 60 = 540 wide and ends at 541, so the
    // axis gets 59 of its 60 pixels. The news strip lies over the plot's top 18 pixels and takes
    // no height from it.
    EXPECT_EQ(parts.plot, Rectangle<int>(1, 0, 540, 400));
    EXPECT_EQ(parts.news, Rectangle<int>(1, 0, 540, 18));
    EXPECT_EQ(parts.axis, Rectangle<int>(541, 0, 59, 400));
}

TEST(ChartKeys, PeriodStepsSkipTheTwoHourPeriodAndGoRound) {
    struct Case {
        int from;
        bool forward;
        int to;
    };
    // Index 5 is the period stepped over, from 4 to 6 and back; the ends 8 and 0 join.
    const Case cases[] = {{4, true, 6}, {6, false, 4}, {8, true, 0}, {0, false, 8}, {3, true, 4}, {7, false, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(kline::stepPeriod(c.from, c.forward), c.to) << c.from << (c.forward ? " forward" : " backward");
}

TEST(ChartKeys, ShortcutsNameEveryPeriodButTheTwoHourOne) {
    // Up to "95" the index is the second digit less one; from "96" on it is the digit itself,
    // because index 5 has no shortcut.
    EXPECT_EQ(kline::periodOfShortcut("91"), 0);
    EXPECT_EQ(kline::periodOfShortcut("95"), 4);
    EXPECT_EQ(kline::periodOfShortcut("96"), 6) << "the day period, not 2小时线";
    EXPECT_EQ(kline::periodOfShortcut("98"), 8);
    // The text must match exactly: "096" is refused although it reads as the number 96.
    for (const char* refused : {"99", "90", "9", "", "9a", "096", "-91"})
        EXPECT_FALSE(kline::periodOfShortcut(refused).has_value()) << refused;
}

TEST(ChartKeys, ALinkageCodeMayCarryAPeriodInTheTable) {
    const auto plain = kline::splitCodeAndPeriod("SH600000");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->code, "SH600000");
    EXPECT_FALSE(plain->period);

    // The part after the bar is the period's index, not its shortcut, and a bad one rejects the
    // whole text, code included.
    const auto day = kline::splitCodeAndPeriod("SH600000|6");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->code, "SH600000");
    EXPECT_EQ(day->period, 6);

    for (const char* refused : {"SH600000|9", "SH600000|p", "SH600000|", "SH600000|6|7", "SH600000|-1", "SH600000|99"})
        EXPECT_FALSE(kline::splitCodeAndPeriod(refused)) << refused;
}

TEST(ChartKeys, ForwardedKeyCodesBecomeTheKeysTheyStandFor) {
    struct Case {
        int code;
        int modifiers;
        juce::KeyPress key;
    };
    // Modifier bits add up: 2 is Ctrl, 4 is Alt, and 3 is Ctrl with Shift.
    const Case cases[] = {
        {65573, 0, juce::KeyPress(juce::KeyPress::leftKey)},
        {65575, 2, juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::ctrlModifier, 0)},
        {65569, 0, juce::KeyPress(juce::KeyPress::pageUpKey)},
        {65582, 0, juce::KeyPress(juce::KeyPress::deleteKey)},
        {65655, 0, juce::KeyPress(juce::KeyPress::F8Key)},
        {65641, 4, juce::KeyPress(juce::KeyPress::numberPad9, juce::ModifierKeys::altModifier, 0)},
        {13, 0, juce::KeyPress(juce::KeyPress::returnKey)},
        {'K', 3, juce::KeyPress('K', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kline::keyPressFromForwarded(c.code, c.modifiers), c.key) << c.code;
}

TEST(ChartSettingsTest, OutOfRangePeriodsAndAdjustmentsAreLeftOut) {
    const auto read = [](const char* json) { return ChartSettings::read(juce::JSON::parse(json)); };
    const auto good = read(R"({"Period": 7, "recoverRight": 2, "SubChart": ["MACD", 5, "KDJ"], "YinKStyle": 1})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->period, 7);
    EXPECT_EQ(good->adjustment, 2);
    EXPECT_EQ(good->subChart, juce::StringArray({"MACD", "KDJ"})) << "names only";
    EXPECT_FALSE(good->candleStyles) << "one style alone is no pair";

    // 65542 is 65536 + 6, so cutting it to 16 bits would turn it into the valid period 6. A
    // fraction or a number in quotes is not converted either.
    for (const char* json : {R"({"Period": 9, "recoverRight": 3})", R"({"Period": -1, "recoverRight": -1})",
                             R"({"Period": 6.5, "recoverRight": "1"})", R"({"Period": 65542})"}) {
        const auto bad = read(json);
        // A bad value empties its own field only; the settings are still read.
        ASSERT_TRUE(bad) << json;
        EXPECT_FALSE(bad->period) << json;
        EXPECT_FALSE(bad->adjustment) << json;
    }
    EXPECT_FALSE(read("[1, 2]")) << "settings that are no object";
}

}  // namespace
