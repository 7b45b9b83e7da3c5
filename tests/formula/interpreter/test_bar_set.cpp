// The bar set the runs read: sets handed out never change, appending a bar or replacing the
// newest one gives a new set without copying the bars, and a runner copies only the bars that
// changed since its last run.
#include "formula/bar_set.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>

#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The objects this thread registered for its end (thread_local objects met for the first time)
// while `watchingThreadEnd`.
thread_local bool watchingThreadEnd = false;
thread_local int threadEndRegistrations = 0;

}  // namespace

// Every thread_local object of this program with a destructor is registered here on its thread's
// first use of it, and then by the C++ runtime.
extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* dso) noexcept {
    using Register = int (*)(void (*)(void*), void*, void*);
    static const auto runtime = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__cxa_thread_atexit"));
    if (watchingThreadEnd)
        ++threadEndRegistrations;
    return runtime(destructor, object, dso);
}

using namespace formula;
using namespace interp;

namespace {

using Bars = std::vector<_KLINEDATA>;

Bars barsOf(const std::vector<double>& closes) {
    const BarSequence made = makeBars(closes);
    return Bars(made.begin(), made.end());
}

// A bar of day `day` closing at close.
_KLINEDATA barAt(int day, double close) {
    _KLINEDATA bar = makeBars({close}).front();
    bar.ShiJian += static_cast<std::int64_t>(day) * 86400;
    bar.ChengJiaoLiang = 7 * day + 1;
    bar.ShangZhangJiaShu = 3 * day + 2;
    bar.XiaDieJiaShu = 5 * day + 4;
    return bar;
}

// Where the set differs from these bars in any column; empty when it holds exactly them.
std::string mismatch(const BarSet& set, const Bars& bars) {
    if (set.size() != static_cast<int>(bars.size()))
        return "size " + std::to_string(set.size()) + " instead of " + std::to_string(bars.size());
    for (int i = 0; i < set.size(); ++i) {
        const _KLINEDATA& b = bars[static_cast<std::size_t>(i)];
        if (set.time()[i] != b.ShiJian || set.times()[static_cast<std::size_t>(i)] != b.ShiJian ||
            set.open()[i] != b.KaiPanJia || set.high()[i] != b.ZuiGaoJia || set.low()[i] != b.ZuiDiJia ||
            set.close()[i] != b.ShouPanJia || set.volume()[i] != static_cast<double>(b.ChengJiaoLiang) ||
            set.amount()[i] != b.ChengJiaoE ||
            set.column(BarColumn::Advances)[i] != static_cast<double>(b.ShangZhangJiaShu) ||
            set.column(BarColumn::Declines)[i] != static_cast<double>(b.XiaDieJiaShu))
            return "bar " + std::to_string(i) + ": a column differs from the record (close " +
                   std::to_string(set.close()[i]) + ", record " + std::to_string(b.ShouPanJia) + ")";
    }
    return {};
}

TEST(BarSet, ColumnsAndVersions) {
    BarSequence bars;
    for (int day = 0; day < 3; ++day) bars.push_back(barAt(day, 10 + day));
    const BarSetPtr set = BarSet::fromRecords(bars);
    EXPECT_EQ(mismatch(*set, Bars(bars.begin(), bars.end())), "");
    EXPECT_NE(BarSet::fromRecords(bars)->version(), set->version());
}

TEST(BarSet, AppendLeavesTheOlderSetAsItWas) {
    const BarSetPtr base = BarSet::fromRecords(makeBars({10, 11}));
    const _KLINEDATA next = makeBars({12}).front();
    const BarSetPtr one = base->append(next);
    const BarSetPtr two = one->append(next);
    // A second append from the same set cannot share the slot the first one took.
    _KLINEDATA other = next;
    other.ShouPanJia = 99;
    const BarSetPtr branch = base->append(other);
    EXPECT_EQ(base->size(), 2);
    EXPECT_EQ(one->size(), 3);
    EXPECT_EQ(two->size(), 4);
    EXPECT_EQ(one->close()[2], 12);
    EXPECT_EQ(branch->close()[2], 99);
    EXPECT_EQ(one->close()[2], 12);

    EXPECT_LT(base->version(), one->version());
    EXPECT_LT(one->version(), two->version());
}

TEST(BarSet, ReplacingTheNewestBarLeavesEveryHolderItsOwnBars) {
    Bars bars = barsOf({10, 11, 12});
    std::vector<std::pair<BarSetPtr, Bars>> held{{BarSet::fromRecords(bars.data(), bars.size()), bars}};
    // Each set is derived from the one before and all stay held: no storage may be written
    // again, however the replacements take turns.
    for (int step = 1; step <= 6; ++step) {
        const BarSetPtr& last = held.back().first;
        const _KLINEDATA bar = barAt(static_cast<int>(bars.size()) - (step % 3 == 0 ? 0 : 1), 20.0 + step);
        if (step % 3 == 0) {
            bars.push_back(bar);
            held.emplace_back(last->append(bar), bars);
        } else {
            bars.back() = bar;
            held.emplace_back(last->replaceNewest(bar), bars);
        }
    }
    for (std::size_t k = 0; k < held.size(); ++k) {
        EXPECT_EQ(mismatch(*held[k].first, held[k].second), "") << "set " << k;
        if (k > 0) {
            EXPECT_LT(held[k - 1].first->version(), held[k].first->version());
        }
    }
    EXPECT_EQ(BarSet::empty()->replaceNewest(bars.front())->size(), 1) << "an empty set has no newest bar to replace";
}

TEST(BarSet, ReplacementsTakeTurnsInTwoStoragesOnceOlderSetsAreLetGo) {
    Bars bars;
    for (int day = 0; day < 1000; ++day) bars.push_back(barAt(day, 10 + day % 7));
    BarSetPtr set = BarSet::fromRecords(bars.data(), bars.size());
    std::vector<const double*> storages;
    // A push replacing the newest bar, and now and then a new bar: only the latest set is held.
    for (int push = 0; push < 12; ++push) {
        _KLINEDATA bar = barAt(static_cast<int>(bars.size()) - 1, 50.0 + push);
        if (push % 4 == 3) {
            bar = barAt(static_cast<int>(bars.size()), 60.0 + push);
            bars.push_back(bar);
            set = set->append(bar);
        } else {
            bars.back() = bar;
            set = set->replaceNewest(bar);
            storages.push_back(set->close());
        }
        EXPECT_EQ(mismatch(*set, bars), "") << "push " << push;
    }
    // The first replacement copies the bars once; from then on the two storages alternate.
    for (std::size_t k = 2; k < storages.size(); ++k) {
        EXPECT_EQ(storages[k], storages[k - 2]) << "replacement " << k << " wrote the storage not in use";
        EXPECT_NE(storages[k], storages[k - 1]) << "replacement " << k;
    }
}

// A thread makes a set (a chart opening), then takes pushes: each replacement of the newest bar or
// new bar lets the set before it go back to the blocks the thread keeps. Whatever the thread
// sets up for its end it sets up as the first set is made, not at the first push, which would
// pay for it (the runtime's registration, looked up and bound at its first call).
TEST(BarSet, PushesOnAThreadRegisterNothingForTheThreadsEnd) {
    Bars bars;
    for (int day = 0; day < 1000; ++day) bars.push_back(barAt(day, 10 + day % 7));
    int registered = -1;
    std::thread opened([&] {
        BarSetPtr set = BarSet::fromRecords(bars.data(), bars.size());
        const _KLINEDATA pushes[] = {barAt(999, 50.0), barAt(1000, 51.0), barAt(1000, 52.0)};
        watchingThreadEnd = true;
        set = set->replaceNewest(pushes[0]);
        set = set->append(pushes[1]);
        set = set->replaceNewest(pushes[2]);
        watchingThreadEnd = false;
        registered = threadEndRegistrations;
    });
    opened.join();
    EXPECT_EQ(registered, 0);
}

// Blocks of bars let go on a thread wait there for its next ones, the newest first, up to the
// bound; one let go past it goes back to the heap, so that a thread letting go of a long series
// holds no more than the bound.
TEST(BarBlocks, AThreadKeepsNoMoreBlocksThanTheBound) {
    constexpr std::size_t blockBytes = 2 * sizeof(_KLINEDATA);
    std::vector<void*> given, taken;
    std::thread shelf([&] {
        for (std::size_t i = 0; i <= kKeptBarBlocks; ++i) given.push_back(takeBarBlock(blockBytes));
        for (void* block : given) giveBarBlock(block, blockBytes);
        for (std::size_t i = 0; i < kKeptBarBlocks; ++i) taken.push_back(takeBarBlock(blockBytes));
        for (void* block : taken) giveBarBlock(block, blockBytes);
    });
    shelf.join();
    std::size_t kept = 0;
    while (kept < taken.size() && taken[kept] == given[kKeptBarBlocks - 1 - kept]) ++kept;
    EXPECT_EQ(kept, kKeptBarBlocks) << "the blocks taken again are the ones kept, the newest first";
}

// A set made for pushes keeps a second storage for its first replacement of the newest bar: the
// set that replacement makes holds the bars appended before it as well as those it was made with,
// and the set held before keeps its own.
TEST(BarSet, ASetMadeForPushesKeepsTheBarsAppendedBeforeItsFirstReplacement) {
    Bars bars;
    for (int day = 0; day < 100; ++day) bars.push_back(barAt(day, 10 + day % 7));
    BarSetPtr set = BarSet::fromRecordsForPushes(BarSequence(bars.begin(), bars.end()));
    for (int day = 100; day < 103; ++day) {
        bars.push_back(barAt(day, 20 + day % 5));
        set = set->append(bars.back());
    }
    const BarSetPtr held = set;
    const Bars heldBars = bars;
    bars.back() = barAt(102, 99);
    set = set->replaceNewest(bars.back());
    EXPECT_EQ(mismatch(*set, bars), "");
    EXPECT_EQ(mismatch(*held, heldBars), "");
}

// A live chart's set takes a week of one-minute bars (1,200) and an eighth of its history in
// pushes without moving its columns, however short the history: every set of the line of pushes
// reads the columns of one of the two storages made when the chart opened.
TEST(BarSet, ASetMadeForPushesTakesThemWithoutMovingItsColumns) {
    for (const int history : {1, 1000, 100000}) {
        SCOPED_TRACE(history);
        Bars bars;
        for (int day = 0; day < history; ++day) bars.push_back(barAt(day, 10 + day % 7));
        BarSetPtr set = BarSet::fromRecordsForPushes(BarSequence(bars.begin(), bars.end()));
        const double* first = set->close();
        bars.back() = barAt(history - 1, 8);
        set = set->replaceNewest(bars.back());
        const double* second = set->close();
        const int pushes = 1200 + history / 8;
        for (int day = history; day < history + pushes; ++day) {
            bars.push_back(barAt(day, 20 + day % 5));
            set = set->append(bars.back());
            bars.back() = barAt(day, 30 + day % 3);
            set = set->replaceNewest(bars.back());
            ASSERT_TRUE(set->close() == first || set->close() == second) << "moved at push " << day - history + 1;
        }
        EXPECT_EQ(mismatch(*set, bars), "");
    }
}

TEST(BarSet, ReadersLaggingBehindThePushesKeepTheirBars) {
    // Readers that let go of a set only some pushes after it was made (a runner on another
    // thread still running over it): the storages they read must not be written, and the ones
    // written again after they let go must be brought up to date with every bar changed since,
    // appended ones included.
    for (const std::size_t lag : {1u, 2u, 3u, 4u, 6u}) {
        Bars bars;
        for (int day = 0; day < 300; ++day) bars.push_back(barAt(day, 10 + day % 7));
        std::deque<std::pair<BarSetPtr, Bars>> held{{BarSet::fromRecords(bars.data(), bars.size()), bars}};
        for (int push = 0; push < 40; ++push) {
            if (push % 5 == 4) {
                bars.push_back(barAt(static_cast<int>(bars.size()), 60.0 + push));
                held.emplace_back(held.back().first->append(bars.back()), bars);
            } else {
                bars.back() = barAt(static_cast<int>(bars.size()) - 1, 50.0 + push);
                held.emplace_back(held.back().first->replaceNewest(bars.back()), bars);
            }
            for (const auto& h : held)
                ASSERT_EQ(mismatch(*h.first, h.second), "") << "lag " << lag << ", push " << push;
            if (held.size() > lag) held.pop_front();
        }
    }
}

TEST(BarSet, AnySequenceOfChangesLeavesEveryHeldSetIntact) {
    // Appends and replacements from the newest set and from older ones, with holders letting
    // go at random; every set still held must show the bars it was made with. A small set, so
    // that storages fill up and grow as well; made to be read, and made for pushes (its first
    // replacement taken by the storage made with it).
    for (const bool forPushes : {false, true}) {
        SCOPED_TRACE(forPushes ? "made for pushes" : "made to be read");
        std::mt19937 random(20261214);
        const Bars start = barsOf({1, 2, 3, 4, 5});
        const BarSetPtr first = forPushes ? BarSet::fromRecordsForPushes(BarSequence(start.begin(), start.end()))
                                          : BarSet::fromRecords(start.data(), start.size());
        std::vector<std::pair<BarSetPtr, Bars>> held{{first, start}};
        for (int op = 0; op < 3000; ++op) {
            const int kind = static_cast<int>(random() % 10);
            if (kind == 0 && held.size() > 1) {
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(random() % held.size()));
                continue;
            }
            // Mostly the newest set, as a chart does; sometimes an older one.
            const std::size_t from = kind == 1 ? random() % held.size() : held.size() - 1;
            const BarSetPtr source = held[from].first;
            Bars bars = held[from].second;
            const double close = 100 + op;
            if (kind < 6) {
                bars.back() = barAt(static_cast<int>(bars.size()) - 1, close);
                held.emplace_back(source->replaceNewest(bars.back()), bars);
            } else {
                bars.push_back(barAt(static_cast<int>(bars.size()), close));
                held.emplace_back(source->append(bars.back()), bars);
            }
            if (held.size() > 8) held.erase(held.begin());
            for (const auto& h : held) ASSERT_EQ(mismatch(*h.first, h.second), "") << "after operation " << op;
        }
    }
}

TEST(BarSet, FirstChangedSinceAnEarlierSet) {
    const BarSetPtr base = BarSet::fromRecords(makeBars({1, 2, 3, 4}));
    const BarSetPtr appended = base->append(barAt(4, 5));      // 5 bars
    const BarSetPtr replaced = appended->replaceNewest(barAt(4, 6));
    const BarSetPtr grown = replaced->append(barAt(5, 7));     // 6 bars
    const BarSetPtr again = grown->append(barAt(6, 8));        // 7 bars
    const BarSetPtr far = again->replaceNewest(barAt(6, 9));   // 5 derivations from base
    const BarSetPtr other = BarSet::fromRecords(makeBars({1, 2, 3, 4}));
    const struct {
        const char* name;
        const BarSetPtr& set;
        const BarSetPtr& since;
        int expected;
    } cases[] = {
        {"itself", grown, grown, 6},
        {"its parent, appended", appended, base, 4},
        {"its parent, replaced", replaced, appended, 4},
        {"two back, the earlier change counts", grown, appended, 4},
        {"appended twice", again, replaced, 5},
        {"four back", far, appended, 4},
        {"five back is forgotten", far, base, 0},
        {"a set of another line", grown, other, 0},
        {"a later set", base, grown, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.set->firstChangedSince(c.since->version()), c.expected) << c.name;
    EXPECT_EQ(base->firstChangedSince(0), 0) << "no set";
}

TEST(BarSet, RunnerReadsAHostsSetAndItsAppends) {
    CFormulaRunner runner;
    BarSetPtr set = BarSet::fromRecords(makeBars({1, 2, 3}));
    runner.setBars(set);
    const std::shared_ptr<CFormula> f = compiledIndicator("X:SUM(C,0);");
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).lastValue(), 6);
    runner.setBars(set->append(makeBars({4}).front()));
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_EQ(lineData(runner, 0).lastValue(), 10);
}

TEST(BarSet, RunnerCopiesTheChangedBarsRightWhateverItMissed) {
    // The runner keeps the columns of its last set and copies only what changed since; after
    // every step its outputs must equal those of a runner that never ran before.
    const std::shared_ptr<CFormula> f = compiledIndicator("X:SUM(C,0);Y:O+H-L;Z:SUM(VOL,0);");
    Bars bars = barsOf({3, 1, 4, 1, 5, 9, 2, 6});
    BarSetPtr set = BarSet::fromRecords(bars.data(), bars.size());
    CFormulaRunner runner;
    // Steps: r replaces the newest bar, a appends one, n makes an unrelated set of the same
    // bars; the runner runs after each group.
    const std::vector<std::string> groups = {"r", "a", "rr", "ar", "ra", "n", "rrrrrr", "aaaaa", "r"};
    int close = 10;
    for (const std::string& group : groups) {
        for (const char step : group) {
            ++close;
            if (step == 'r') {
                bars.back() = barAt(static_cast<int>(bars.size()) - 1, close);
                set = set->replaceNewest(bars.back());
            } else if (step == 'a') {
                bars.push_back(barAt(static_cast<int>(bars.size()), close));
                set = set->append(bars.back());
            } else {
                set = BarSet::fromRecords(bars.data(), bars.size());
            }
        }
        runner.setBars(set);
        ASSERT_EQ(runner.run(f), 0) << group;
        CFormulaRunner fresh;
        fresh.setBars(BarSet::fromRecords(bars.data(), bars.size()));
        ASSERT_EQ(fresh.run(f), 0);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(valuesOf(lineData(runner, k)), valuesOf(lineData(fresh, k))) << "after " << group << ", output " << k;
    }
}

}  // namespace
