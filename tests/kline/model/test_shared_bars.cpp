// The bar model's shared bar set for the formula engine: one set per data change, appended to
// (not copied) when bars are added at the end, made anew when older bars change.
#include <gtest/gtest.h>

#include "support/kline_test_support.h"
#include "support/loaded_model.h"

namespace {

using kline_test::bar;
using kline_test::bars;
using kline_test::LoadedModel;

const ::testing::Environment* const session = ::testing::AddGlobalTestEnvironment(new kline_test::MessageLoopSession());

TEST(SharedBars, OneSetPerDataChangeAppendedForNewBars) {
    LoadedModel loaded(bars("SH600000", 1, 50), 50);
    const formula::BarSetPtr first = loaded.model.getBarSet();
    ASSERT_EQ(first->size(), 50);
    EXPECT_EQ(loaded.model.getBarSet(), first) << "no change, the same set";

    loaded.push({bar("SH600000", 51, 60, 61)});
    const formula::BarSetPtr appended = loaded.model.getBarSet();
    ASSERT_EQ(appended->size(), 51);
    EXPECT_EQ(appended->close()[50], 61);
    EXPECT_EQ(appended->records().begin(), first->records().begin()) << "the new bar was appended, nothing copied";
    EXPECT_EQ(first->size(), 50) << "a set once handed out never changes";

    loaded.push({bar("SH600000", 51, 60, 70)});
    const formula::BarSetPtr replaced = loaded.model.getBarSet();
    ASSERT_EQ(replaced->size(), 51);
    EXPECT_EQ(replaced->close()[50], 70);
    EXPECT_EQ(appended->close()[50], 61);
    EXPECT_NE(replaced->version(), appended->version());
}

TEST(SharedBars, ANewSecurityEmptiesTheSet) {
    LoadedModel loaded(bars("SH600000", 1, 20), 20);
    ASSERT_EQ(loaded.model.getBarSet()->size(), 20);
    loaded.model.setPeriod(5);
    EXPECT_EQ(loaded.model.getBarSet()->size(), 0);
}

}  // namespace
