// A live push (the newest bar replaced, or bars appended) on a runner that ran before, with the
// system formulas as the chart runs them: every output line equals, bar by bar and bit for bit,
// a whole run of a fresh runner over the same bars, over a long line of random pushes; formulas
// of operators, MA, EMA, SMA, REF, HHV, LLV, STD, ABS and MAX over the bar columns compute only
// the changed bars, the others run whole; lines handed out earlier keep their values.
#include "qv_build_paths.h"
#include "archive.h"
#include "formula/bar_set.h"
#include "formula/formula.h"
#include "formula/formula_store.h"
#include "formula/runner.h"
#include "interpreter_fixture.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace formula;

namespace {

namespace fs = std::filesystem;

// The build's system formula file, read by a store in a folder of its own: formulas as the
// chart runs them (loaded, not edited).
class SystemStore {
public:
    SystemStore() : folder_(fs::temp_directory_path() / ("qv-resumed-push-" + std::to_string(::getpid()))) {
        const fs::path file = fs::path(QV_FORMULA_TOOL).parent_path().parent_path() / "Formula" / CFormulaMgr::kSystemFile;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::uint32_t constant = 0;
        if (bytes.size() >= kArchiveHeaderBytes + sizeof constant)
            std::memcpy(&constant, bytes.data() + kArchiveHeaderBytes, sizeof constant);
        fs::create_directories(folder_);
        fs::copy_file(file, folder_ / CFormulaMgr::kSystemFile);
        store_ = std::make_unique<CFormulaMgr>(folder_, constant);
        store_->loadFormulas();
    }
    ~SystemStore() {
        store_.reset();
        fs::remove_all(folder_);
    }
    FormulaPtr find(const char* name) const {
        FormulaPtr f = store_->findFormula(name);
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

private:
    fs::path folder_;
    std::unique_ptr<CFormulaMgr> store_;
};

struct Case {
    const char* name;    // a system formula, or what source does
    const char* source;  // the source of an indicator of its own, or null
    bool resumed;        // computes only the changed bars after a push
};

// MA, VOL, MACD, EXPMA and BBI are arithmetic, MA and EMA over the bar columns; KDJ adds LLV,
// HHV and SMA, RSI REF, MAX and ABS, BOLL STD, VOL_XG comparisons and AND, BRAR SUM, PSY COUNT.
// OBV (IF, SUM from the first bar) and DMI (IF) run whole. Sums of prices in cents are exact:
// the sums of amounts per share round, as a sum moved bar by bar and one summed afresh differ.
constexpr Case kCases[] = {
    {"MA", nullptr, true},      {"VOL", nullptr, true},  {"MACD", nullptr, true}, {"EXPMA", nullptr, true},
    {"BBI", nullptr, true},     {"KDJ", nullptr, true},  {"RSI", nullptr, true},  {"BOLL", nullptr, true},
    {"VOL_XG", nullptr, true},  {"BRAR", nullptr, true}, {"PSY", nullptr, true},  {"OBV", nullptr, false},
    {"DMI", nullptr, false},
    {"sums of amounts", "PR:=AMOUNT/VOL*1.07;SA:SUM(PR,7);CN:COUNT(PR>REF(PR,1),5);WD:HHV(PR,4)-LLV(PR,4);", true},
    {"OR", "X:CLOSE>OPEN OR VOL>50000;", false},
    {"IF", "Y:IF(CLOSE>OPEN,HIGH,LOW);", false},
    // Periods chosen by single values (MA's line count): the chosen lines resume; a line given
    // the period 0, which has no value, runs the formula whole.
    {"periods of single values", "A:MA(CLOSE,IF(4>=2,5*2,0));B:MA(CLOSE,IF(4>=5,20,0)+3)-(3>2);", true},
    {"a period of 0", "A:MA(CLOSE,IF(1>=2,5,0));B:MA(CLOSE,5);", false}};

// An indicator of the user's own as the chart runs it after a start: compiled, written to a
// formula file and read back.
FormulaPtr savedIndicator(const char* source) {
    const FormulaPtr edited = interp::compiledIndicator(source);
    ArchiveWriter out;
    edited->save(out, 0);
    ArchiveReader in(out.data());
    FormulaPtr loaded = makeFormula(kIndicatorType);
    loaded->load(in, 0);
    return loaded;
}

// The lines of a whole run of a fresh runner over bars.
std::vector<CDataArray> wholeRun(const FormulaPtr& f, const BarSetPtr& bars) {
    CFormulaRunner runner;
    runner.setBars(bars);
    EXPECT_EQ(runner.run(f), 0);
    std::vector<CDataArray> lines;
    for (std::size_t k = 0; k < static_cast<std::size_t>(runner.resultCount()); ++k) lines.push_back(interp::lineData(runner, k));
    return lines;
}

// Line by line: count, first valid bar, and every valid bar's value bit for bit.
void expectSameLines(const CFormulaRunner& runner, const std::vector<CDataArray>& whole, const std::string& where) {
    ASSERT_EQ(static_cast<std::size_t>(runner.resultCount()), whole.size()) << where;
    for (std::size_t k = 0; k < whole.size(); ++k) {
        const CDataArray& got = interp::lineData(runner, k);
        const CDataArray& want = whole[k];
        ASSERT_EQ(got.count(), want.count()) << where << " line " << k;
        ASSERT_EQ(got.firstValid(), want.firstValid()) << where << " line " << k;
        for (int i = want.firstValid(); i >= 0 && i < want.count(); ++i) {
            const double a = got.values()[static_cast<std::size_t>(i)];
            const double b = want.values()[static_cast<std::size_t>(i)];
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << where << " line " << k << " bar " << i << ": " << a << " against " << b;
        }
    }
}

// Bars of a random walk in cents with volumes, oldest first. For 25 days in every 100 the price
// is locked (open, high, low and close the same, as at a limit): windows of equal values, and
// ranges of nothing (HHV = LLV) that formulas divide by.
_KLINEDATA nextBar(std::mt19937& random, const _KLINEDATA* previous) {
    _KLINEDATA b{};
    std::strcpy(b.Obj, "SH600000");
    const double close = previous ? previous->ShouPanJia : 10.0;
    b.ShiJian = previous ? previous->ShiJian + 86400 : 1577862000;
    b.KaiPanJia = close;
    if (b.ShiJian / 86400 % 100 >= 60 && b.ShiJian / 86400 % 100 < 85) {
        b.ShouPanJia = b.ZuiGaoJia = b.ZuiDiJia = close;
        b.ChengJiaoLiang = 1000;
        b.ChengJiaoE = 1000 * close;
        return b;
    }
    b.ShouPanJia = std::max(0.01, std::round((close + (static_cast<int>(random() % 41) - 20) / 100.0) * 100) / 100);
    b.ZuiGaoJia = std::max(b.KaiPanJia, b.ShouPanJia) + (random() % 5) / 100.0;
    b.ZuiDiJia = std::min(b.KaiPanJia, b.ShouPanJia) - (random() % 5) / 100.0;
    b.ChengJiaoLiang = 1000 + static_cast<std::int64_t>(random() % 100000);
    b.ChengJiaoE = static_cast<double>(b.ChengJiaoLiang) * b.ShouPanJia;
    return b;
}

// A set of count bars of the walk.
// Bar i of a set as a record: the fields the set keeps.
_KLINEDATA barOf(const BarSet& set, int i) {
    _KLINEDATA b{};
    std::strcpy(b.Obj, "SH600000");
    b.ShiJian = set.time()[i];
    b.KaiPanJia = set.open()[i];
    b.ZuiGaoJia = set.high()[i];
    b.ZuiDiJia = set.low()[i];
    b.ShouPanJia = set.close()[i];
    b.ChengJiaoLiang = static_cast<std::int64_t>(set.volume()[i]);
    b.ChengJiaoE = set.amount()[i];
    return b;
}

BarSetPtr walkOf(std::mt19937& random, int count) {
    std::vector<_KLINEDATA> start;
    for (int i = 0; i < count; ++i) start.push_back(nextBar(random, start.empty() ? nullptr : &start.back()));
    return BarSet::fromRecords(start.data(), start.size());
}

// A runner after a whole run of a system formula over bars of the walk.
struct RunOverWalk {
    RunOverWalk(const char* name, unsigned seed, int count)
        : formula(store.find(name)), random(seed), bars(walkOf(random, count)) {
        runner.setBars(bars);
        EXPECT_EQ(runner.run(formula), 0) << name;
    }

    const SystemStore store;
    const FormulaPtr formula;
    std::mt19937 random;
    BarSetPtr bars;
    CFormulaRunner runner;
};

TEST(ResumedPush, RandomPushesGiveTheLinesOfAWholeRunBarByBar) {
    const SystemStore store;
    for (const Case& c : kCases) {
        const FormulaPtr formula = c.source ? savedIndicator(c.source) : store.find(c.name);
        ASSERT_NE(formula, nullptr);
        std::mt19937 random(20240517);
        BarSetPtr bars = walkOf(random, 300);
        CFormulaRunner runner;
        runner.setBars(bars);
        ASSERT_EQ(runner.run(formula), 0) << c.name;
        int resumed = 0;
        for (int push = 0; push < 400; ++push) {
            std::vector<CDataArray> before;
            for (std::size_t k = 0; k < static_cast<std::size_t>(runner.resultCount()); ++k)
                before.push_back(interp::lineData(runner, k));
            const int kind = static_cast<int>(random() % 10);
            // The first bar the push changes.
            const int changed = kind < 6 ? bars->size() - 1 : bars->size();
            _KLINEDATA newest = barOf(*bars, bars->size() - 1);
            if (kind < 6) {
                // A new price (and volume) for the newest bar.
                const _KLINEDATA before = bars->size() > 1 ? barOf(*bars, bars->size() - 2) : _KLINEDATA{};
                _KLINEDATA changed = nextBar(random, bars->size() > 1 ? &before : nullptr);
                changed.ShiJian = newest.ShiJian;
                bars = bars->replaceNewest(changed);
            } else {
                // One new bar, now and then three at once.
                for (int n = kind == 9 ? 3 : 1; n > 0; --n) {
                    newest = nextBar(random, &newest);
                    bars = bars->append(newest);
                }
            }
            runner.setBars(bars);
            ASSERT_EQ(runner.run(formula), 0) << c.name << " push " << push;
            resumed += runner.lastRunResumed() ? 1 : 0;
            const std::string where = std::string(c.name) + " push " + std::to_string(push);
            expectSameLines(runner, wholeRun(formula, bars), where);
            // Below the bars it tells unchanged, every line holds the bits of the run before.
            ASSERT_EQ(runner.unchangedBars(), runner.lastRunResumed() ? changed : 0) << where;
            for (std::size_t k = 0; k < before.size() && runner.lastRunResumed(); ++k) {
                const CDataArray& line = interp::lineData(runner, k);
                const int from = std::max(before[k].firstValid(), 0);
                ASSERT_EQ(std::memcmp(line.values().data() + from, before[k].values().data() + from,
                                      static_cast<std::size_t>(std::max(changed - from, 0)) * sizeof(double)),
                          0)
                    << where << " line " << k;
            }
        }
        if (c.resumed)
            EXPECT_EQ(resumed, 400) << c.name;
        else
            EXPECT_EQ(resumed, 0) << c.name;
    }
}

// A host holding the lines of earlier runs keeps their values; bars that change further back
// than the newest bar, or a set left as it was, run whole.
TEST(ResumedPush, EarlierLinesStayAndOtherChangesRunWhole) {
    RunOverWalk walk("MACD", 7, 100);
    auto& [store, f, random, bars, runner] = walk;

    std::vector<CResults> held;
    std::vector<std::vector<CDataArray>> copies;
    for (int push = 0; push < 6; ++push) {
        held.push_back(runner.results());
        copies.push_back({interp::lineData(runner, 0), interp::lineData(runner, 1)});
        _KLINEDATA changed = barOf(*bars, bars->size() - 1);
        changed.ShouPanJia += 0.05 * (push + 1);
        bars = push % 2 ? bars->append(nextBar(random, &changed)) : bars->replaceNewest(changed);
        runner.setBars(bars);
        ASSERT_EQ(runner.run(f), 0);
        EXPECT_TRUE(runner.lastRunResumed()) << "push " << push;
    }
    for (std::size_t r = 0; r < held.size(); ++r)
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_EQ(interp::valuesOf(*held[r].at(k).line->data), interp::valuesOf(copies[r][k])) << "run " << r << " line " << k;

    runner.setBars(bars);
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_FALSE(runner.lastRunResumed()) << "the same bars again";

    std::vector<_KLINEDATA> records;
    for (int i = 0; i < bars->size(); ++i) records.push_back(barOf(*bars, i));
    records[records.size() - 5].ShouPanJia += 1;
    bars = BarSet::fromRecords(records.data(), records.size());
    runner.setBars(bars);
    ASSERT_EQ(runner.run(f), 0);
    EXPECT_FALSE(runner.lastRunResumed()) << "a bar changed further back";
    expectSameLines(runner, wholeRun(f, bars), "after a change further back");
}

// Lines that nobody but the runner holds are taken again two pushes later, arrays and all: a
// line of pushes takes no new memory. A line a host still holds is left as it is.
TEST(ResumedPush, LinesNobodyHoldsAreTakenAgainTwoPushesLater) {
    RunOverWalk walk("KDJ", 5, 200);
    auto& [store, f, random, bars, runner] = walk;
    std::vector<const FormulaLine*> lines;
    std::vector<const CDataArray*> arrays;
    CResults held;
    for (int push = 0; push < 12; ++push) {
        _KLINEDATA newest = barOf(*bars, bars->size() - 1);
        newest.ShouPanJia += 0.01;
        bars = push % 3 == 2 ? bars->append(nextBar(random, &newest)) : bars->replaceNewest(newest);
        runner.setBars(bars);
        ASSERT_EQ(runner.run(f), 0);
        ASSERT_TRUE(runner.lastRunResumed()) << "push " << push;
        expectSameLines(runner, wholeRun(f, bars), "push " + std::to_string(push));
        lines.push_back(runner.results().at(0).line.get());
        arrays.push_back(runner.results().at(0).line->data.get());
        if (push == 8)
            held = runner.results();
    }
    // The first two pushes make the two lines that take turns from then on.
    for (std::size_t push = 2; push <= 9; ++push) {
        EXPECT_EQ(lines[push], lines[push - 2]) << "push " << push;
        EXPECT_EQ(arrays[push], arrays[push - 2]) << "push " << push;
        EXPECT_NE(lines[push], lines[push - 1]) << "push " << push;
    }
    EXPECT_NE(lines[10], lines[8]) << "the line held since push 8";
    EXPECT_NE(arrays[10], arrays[8]) << "the line held since push 8";
    EXPECT_EQ(lines[11], lines[9]);
}

// A runner awaiting pushes (a chart's) makes at its whole run the two lines per output that the
// pushes take turns in, with room for the bars pushed after: from the first push on, a push
// writes one of them in place (the host holding the other, as a chart holds what it shows),
// its array not moved by appended bars, and the lines are those of a whole run.
TEST(ResumedPush, AwaitedPushesWriteTheLinesTheWholeRunMade) {
    const SystemStore store;
    for (const char* name : {"MACD", "KDJ"}) {
        const FormulaPtr f = store.find(name);
        ASSERT_NE(f, nullptr);
        std::mt19937 random(23);
        BarSetPtr bars = walkOf(random, 500);
        CFormulaRunner runner;
        runner.setAwaitingPushes(true);
        runner.setBars(bars);
        ASSERT_EQ(runner.run(f), 0) << name;
        expectSameLines(runner, wholeRun(f, bars), std::string(name) + ", the whole run");
        std::vector<const FormulaLine*> lines = {runner.results().at(0).line.get()};
        std::vector<const double*> arrays = {interp::lineData(runner, 0).values().data()};
        CResults shown = runner.results();
        for (int push = 0; push < 12; ++push) {
            _KLINEDATA newest = barOf(*bars, bars->size() - 1);
            newest.ShouPanJia += 0.01;
            bars = push % 3 == 0 ? bars->append(nextBar(random, &newest)) : bars->replaceNewest(newest);
            runner.setBars(bars);
            ASSERT_EQ(runner.run(f), 0);
            const std::string where = std::string(name) + ", push " + std::to_string(push);
            ASSERT_TRUE(runner.lastRunResumed()) << where;
            expectSameLines(runner, wholeRun(f, bars), where);
            shown = runner.results();
            lines.push_back(shown.at(0).line.get());
            arrays.push_back(shown.at(0).line->data->values().data());
        }
        for (std::size_t run = 2; run < lines.size(); ++run) {
            EXPECT_EQ(lines[run], lines[run - 2]) << name << ", run " << run;
            EXPECT_EQ(arrays[run], arrays[run - 2]) << name << ", run " << run;
            EXPECT_NE(lines[run], lines[run - 1]) << name << ", run " << run;
        }
    }
}

// Hosts that let go of a result only some pushes after it was handed out (a chart still
// painting it): their lines keep their values, and the lines written again once they let go
// are brought up to date with every bar changed since, appended ones included.
TEST(ResumedPush, HostsLaggingBehindKeepTheirLinesAndNewOnesAreRight) {
    for (const std::size_t lag : {1u, 2u, 3u, 5u}) {
        RunOverWalk walk("MACD", 11, 150);
        auto& [store, f, random, bars, runner] = walk;
        std::deque<std::pair<CResults, std::vector<std::vector<double>>>> held;
        for (int push = 0; push < 30; ++push) {
            _KLINEDATA newest = barOf(*bars, bars->size() - 1);
            newest.ShouPanJia += 0.01 * (push % 7 + 1);
            bars = push % 4 == 3 ? bars->append(nextBar(random, &newest)) : bars->replaceNewest(newest);
            runner.setBars(bars);
            ASSERT_EQ(runner.run(f), 0);
            ASSERT_TRUE(runner.lastRunResumed()) << "lag " << lag << ", push " << push;
            const std::string where = "lag " + std::to_string(lag) + ", push " + std::to_string(push);
            expectSameLines(runner, wholeRun(f, bars), where);
            std::vector<std::vector<double>> copies;
            for (const FormulaResult& r : runner.results()) copies.push_back(interp::valuesOf(*r.line->data));
            held.emplace_back(runner.results(), std::move(copies));
            for (const auto& [results, values] : held)
                for (std::size_t k = 0; k < values.size(); ++k)
                    ASSERT_EQ(interp::valuesOf(*results.at(k).line->data), values[k]) << where << ", line " << k;
            if (held.size() > lag) held.pop_front();
        }
    }
}

// A formula whose series have no value yet (MA over more bars than there are) runs whole until
// the bars are enough, then resumes.
TEST(ResumedPush, TooFewBarsRunWholeUntilTheyAreEnough) {
    const SystemStore store;
    const FormulaPtr f = store.find("MA");  // MA4 over 60 bars
    ASSERT_NE(f, nullptr);
    std::mt19937 random(11);
    BarSetPtr bars = walkOf(random, 50);
    CFormulaRunner runner;
    runner.setBars(bars);
    runner.run(f);
    std::vector<bool> resumed;
    for (int push = 0; push < 14; ++push) {
        const _KLINEDATA newest = barOf(*bars, bars->size() - 1);
        bars = bars->append(nextBar(random, &newest));
        runner.setBars(bars);
        runner.run(f);
        resumed.push_back(runner.lastRunResumed());
        if (runner.errorCode() == 0)
            expectSameLines(runner, wholeRun(f, bars), "push " + std::to_string(push));
    }
    EXPECT_FALSE(resumed.front());
    EXPECT_TRUE(resumed.back());
}

// A formula just written in the editor carries the modified mark, under which a runner reads it
// anew at every run; a copy cleared of it, as a chart keeps a previewed formula, is read once and
// its pushes compute the changed bars alone, with the lines of a whole run.
TEST(ResumedPush, ACopyClearedOfTheModifiedMarkResumes) {
    const FormulaPtr edited = interp::compiledIndicator("S:C+C*2+O-L;M:MA(S,5);");
    ASSERT_TRUE(edited->isModified());
    const FormulaPtr copy(edited->clone());
    copy->clearModified();
    std::mt19937 random(23);
    BarSetPtr bars = walkOf(random, 80);
    CFormulaRunner runner;
    runner.setBars(bars);
    ASSERT_EQ(runner.run(copy), 0);
    for (int push = 0; push < 4; ++push) {
        _KLINEDATA changed = barOf(*bars, bars->size() - 1);
        changed.ShouPanJia += 0.03 * (push + 1);
        bars = push % 2 ? bars->append(nextBar(random, &changed)) : bars->replaceNewest(changed);
        runner.setBars(bars);
        ASSERT_EQ(runner.run(copy), 0);
        EXPECT_TRUE(runner.lastRunResumed()) << "push " << push;
        expectSameLines(runner, wholeRun(copy, bars), "push " + std::to_string(push));
    }
}

}  // namespace
