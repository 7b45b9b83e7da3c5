// The bar model's shared bar set for the formula engine: one set per data change, appended to
// (not copied) when bars are added at the end, its newest bar replaced (not copied) by a push
// of the newest bar, made anew when older bars change; and sets read on other threads while
// the message thread makes new ones (these tests also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "support/kline_test_support.h"
#include "support/loaded_model.h"

namespace {

using kline_test::bar;
using kline_test::bars;
using kline_test::LoadedModel;

TEST(SharedBars, OneSetPerDataChangeAppendedForNewBars) {
    LoadedModel loaded(bars("SH600000", 1, 50), 50);
    const formula::BarSetPtr first = loaded.model.getBarSet();
    ASSERT_EQ(first->size(), 50);
    EXPECT_EQ(loaded.model.getBarSet(), first) << "no change, the same set";

    loaded.push({bar("SH600000", 51, 60, 61)});
    const formula::BarSetPtr appended = loaded.model.getBarSet();
    ASSERT_EQ(appended->size(), 51);
    EXPECT_EQ(appended->close()[50], 61);
    EXPECT_EQ(appended->close(), first->close()) << "the new bar was appended, nothing copied";
    EXPECT_EQ(first->size(), 50) << "a set once handed out never changes";

    loaded.push({bar("SH600000", 51, 60, 70)});
    const formula::BarSetPtr replaced = loaded.model.getBarSet();
    ASSERT_EQ(replaced->size(), 51);
    EXPECT_EQ(replaced->close()[50], 70);
    EXPECT_EQ(appended->close()[50], 61);
    EXPECT_NE(replaced->version(), appended->version());
}

TEST(SharedBars, PushesOfTheNewestBarTakeTurnsInTwoStorages) {
    LoadedModel loaded(bars("SH600000", 1, 50), 50);
    std::vector<const double*> storages;
    for (int push = 0; push < 5; ++push) {
        loaded.push({bar("SH600000", 50, 60, 61.0 + push)});
        const formula::BarSetPtr set = loaded.model.getBarSet();
        ASSERT_EQ(set->size(), 50);
        EXPECT_EQ(set->close()[49], 61.0 + push);
        EXPECT_EQ(set->close()[48], 49.5);
        storages.push_back(set->close());
    }
    for (std::size_t k = 2; k < storages.size(); ++k)
        EXPECT_EQ(storages[k], storages[k - 2]) << "push " << k << " copied the bars";

    // One hand-over that finishes the newest bar and adds the next.
    loaded.push({bar("SH600000", 50, 60, 70), bar("SH600000", 51, 70, 71)});
    const formula::BarSetPtr set = loaded.model.getBarSet();
    ASSERT_EQ(set->size(), 51);
    EXPECT_EQ(set->close()[49], 70);
    EXPECT_EQ(set->close()[50], 71);
    EXPECT_EQ(set->time()[50], 51);
}

TEST(SharedBars, ReadersOnOtherThreadsKeepSeeingTheirSets) {
    // The message thread's part: pushes replacing the newest bar, now and then a new bar, each
    // set published for the readers (runners on other threads). A reader checks that its set
    // does not change under it: every bar opens at its index, every bar but the newest closes at
    // its index, and the newest still closes at the price first read after the whole set was read.
    constexpr int kStart = 200;
    BarRun start;
    for (int i = 0; i < kStart; ++i) start.push_back(bar("SH600000", i, i, i));
    formula::BarSetPtr latest = formula::BarSet::fromRecords(start.data(), start.size());
    std::mutex published;
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};

    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                formula::BarSetPtr set;
                {
                    const std::lock_guard<std::mutex> guard(published);
                    set = latest;
                }
                const int n = set->size();
                const double newest = set->close()[n - 1];
                for (int i = 0; i < n - 1; ++i)
                    if (set->close()[i] != i || set->open()[i] != i)
                        ++faults;
                if (set->close()[n - 1] != newest || set->open()[n - 1] != n - 1)
                    ++faults;
            }
        });
    }
    formula::BarSetPtr set = latest;
    for (int push = 0; push < 3000; ++push) {
        const int n = set->size();
        if (push % 50 == 49) {
            // The newest bar is finished, then the next one begins.
            set = set->replaceNewest(bar("SH600000", n - 1, n - 1, n - 1))->append(bar("SH600000", n, n, n + 0.25));
        } else {
            set = set->replaceNewest(bar("SH600000", n - 1, n - 1, n - 1 + (push % 7) / 8.0));
        }
        const std::lock_guard<std::mutex> guard(published);
        latest = set;
    }
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(set->size(), kStart + 60);
}

TEST(SharedBars, ANewSecurityEmptiesTheSet) {
    LoadedModel loaded(bars("SH600000", 1, 20), 20);
    ASSERT_EQ(loaded.model.getBarSet()->size(), 20);
    loaded.model.setPeriod(5);
    EXPECT_EQ(loaded.model.getBarSet()->size(), 0);
}

}  // namespace
