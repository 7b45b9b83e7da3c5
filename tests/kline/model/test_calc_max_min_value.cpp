// The price pane's range calculator: merging absolute and relative ranges, refusing ranges it
// cannot map, and telling its listener once per pass.
#include <gtest/gtest.h>

#include <cmath>

#include "kline/model/calc_max_min_value.h"
#include "support/kline_test_support.h"

namespace {

// Feeds the price range calculator the ranges of a pass, checks the merged maximum and minimum,
// and counts how often its listener is told. Each test sets the main range before the named ones,
// because relative ranges are mapped through the main base. Notices come as posted messages, so a
// count means something only after deliverPostedMessages has run.
class CountingListener : public CCalc_MaxMinValue::Listener {
public:
    void onRangeChanged(CCalc_MaxMinValue*) override { ++notices; }
    int notices = 0;
};

struct Range {
    const char* name;
    double max;
    double min;
    // 1 is a range in the main pane's own values, 2 one relative to its base. The ranges of kind 1
    // pass -DBL_MAX as their base.
    int kind;
    double base;
};

struct RangeMergeCase {
    const char* title;
    double mainMax, mainMin, mainBase;
    std::vector<Range> ranges;
    double expectedMax, expectedMin;
};

TEST(CalcMaxMinValue, MergesTheRangesOfOnePass) {
    // A relative range is scaled by the main base over its own: 26 / 20 * 10 = 13 and 20 / 20 * 10
    // = 10, so 12 to 10 grows to 13 to 10. If either base is 0, the main range stands alone.
    const RangeMergeCase cases[] = {
        {"an overlay relative to its own base", 12, 10, 10, {{"SZ000001", 26, 20, 2, 20}}, 13, 10},
        {"an indicator in absolute values", 12, 10, 10, {{"MA", 11.5, 9, 1, -DBL_MAX}}, 12, 9},
        {"an indicator, then an overlay", 12, 10, 10, {{"MA", 11.5, 9, 1, -DBL_MAX}, {"SZ000001", 26, 20, 2, 20}}, 13, 9},
        {"a range with a missing end is not taken", 12, 10, 10, {{"MA", DBL_MAX, 9, 1, -DBL_MAX}}, 12, 10},
        {"an overlay with base 0 cannot be mapped", 12, 10, 10, {{"SZ000001", 26, 20, 2, 0}}, 12, 10},
        {"nor an overlay when the main base is 0", 12, 10, 0, {{"SZ000001", 26, 20, 2, 20}}, 12, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CCalc_MaxMinValue calculator;
        calculator.setMainRange(c.mainMax, c.mainMin, c.mainBase);
        // The result is 0 for refused ranges too; a refusal shows only in the merged values below.
        for (const auto& r : c.ranges)
            EXPECT_EQ(calculator.setRange(r.name, r.max, r.min, r.kind, r.base), 0);
        double max = 0, min = 0;
        calculator.getRange(max, min);
        EXPECT_DOUBLE_EQ(max, c.expectedMax);
        EXPECT_DOUBLE_EQ(min, c.expectedMin);
    }
}

TEST(CalcMaxMinValue, UpdatingAndRemovingARangeMergesTheOthersAgain) {
    CCalc_MaxMinValue calculator;
    calculator.setMainRange(12, 10, 10);
    calculator.setRange("MA", 15, 9, 1, -DBL_MAX);
    // Replaces the earlier MA range instead of widening it: the minimum becomes 9.5, not 9.
    calculator.setRange("MA", 11, 9.5, 1, -DBL_MAX);
    double max = 0, min = 0;
    calculator.getRange(max, min);
    EXPECT_EQ(max, 12);
    EXPECT_EQ(min, 9.5);
    calculator.removeRange("MA");
    calculator.getRange(max, min);
    EXPECT_EQ(max, 12);
    EXPECT_EQ(min, 10);
}

TEST(CalcMaxMinValue, TellsItsListenerOncePerPassAndNotForTheMainRangeAlone) {
    CCalc_MaxMinValue calculator;
    CountingListener listener;
    calculator.setListener(&listener);

    calculator.setMainRange(12, 10, 10);
    kline_test::deliverPostedMessages();
    EXPECT_EQ(listener.notices, 0);

    calculator.setMainRange(12, 10, 10);
    calculator.setRange("MA", 11, 10.5, 1, -DBL_MAX);  // inside the main range: told for the new main range
    // Maps to 13 to 10 and so widens the merged range; the calls since the last delivery still
    // share one notice.
    calculator.setRange("SZ000001", 26, 20, 2, 20);
    kline_test::deliverPostedMessages();
    EXPECT_EQ(listener.notices, 1);

    // A range that changes nothing is not told about.
    calculator.setRange("MA", 11, 10.5, 1, -DBL_MAX);
    kline_test::deliverPostedMessages();
    EXPECT_EQ(listener.notices, 1);

    // An update that widens the merged range is.
    calculator.setRange("MA", 20, 10.5, 1, -DBL_MAX);
    kline_test::deliverPostedMessages();
    EXPECT_EQ(listener.notices, 2);

    // The maximum falls from 20 back to the overlay's 13, so a shrinking range is told as well.
    calculator.removeRange("MA");
    kline_test::deliverPostedMessages();
    EXPECT_EQ(listener.notices, 3);

    // A new pass that ends where the last one left the merged range is not told about; one that
    // ends elsewhere is.
    calculator.setMainRange(12, 10, 10);
    calculator.setRange("SZ000001", 26, 20, 2, 20);
    kline_test::deliverPostedMessages();
    EXPECT_EQ(listener.notices, 3);
    // The main maximum of 14 now exceeds the overlay's 13, which moves the merged range.
    calculator.setMainRange(14, 10, 10);
    calculator.setRange("SZ000001", 26, 20, 2, 20);
    kline_test::deliverPostedMessages();
    EXPECT_EQ(listener.notices, 4);
}

TEST(CalcMaxMinValue, APassThatReadsTheRangeItselfIsNotToldAndTheNextChangeIs) {
    CCalc_MaxMinValue calculator;
    CountingListener listener;
    calculator.setListener(&listener);
    calculator.setMainRange(12, 10, 10);
    calculator.setRange("MA", 11, 10.5, 1, -DBL_MAX);
    kline_test::deliverPostedMessages();
    const int before = listener.notices;
    {
        const CCalc_MaxMinValue::HeldNotices outer(calculator);
        {
            // Holds nest: the end of the inner one must not let notices through while the outer
            // one lives.
            const CCalc_MaxMinValue::HeldNotices inner(calculator);
            calculator.setRange("MA", 20, 10.5, 1, -DBL_MAX);
        }
        calculator.setRange("MA", 21, 10.5, 1, -DBL_MAX);
        kline_test::deliverPostedMessages();
        EXPECT_EQ(listener.notices, before);
        // A hold silences the listener but not the merge, so the pass reads the new maximum at
        // once.
        double max = 0, min = 0;
        calculator.getRange(max, min);
        EXPECT_EQ(max, 21);
    }
    // With both holds gone, the next change is told, and the changes made under them add no notice
    // of their own to the count.
    calculator.setRange("MA", 22, 10.5, 1, -DBL_MAX);
    kline_test::deliverPostedMessages();
    EXPECT_EQ(listener.notices, before + 1);
}

}  // namespace
