/*
 * Runs one registered formula function against bars and arguments held in memory, then checks what
 * it handed back. The bar builders turn short rows into full records, and the constructor lays out
 * the arguments and a marked result buffer. The function is looked up by id and given the call
 * object, through which it reads its inputs and reports by one of the return methods. Those copy
 * the outcome into fields that the checker reads, so checking comes after run.
 */
#include "library/fake_call_ext.h"

#include "formula/draw.h"
#include "formula/inner_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace library_test {
namespace {

// Written past the last bar of the result buffer before the call.
constexpr double kGuard = -6.125e77;

// An empty list gives no entries and a trailing comma adds none, because getline stops at the end
// of the stream. A blank between two commas stays as an empty entry.
std::vector<std::string> entries(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string entry;
    while (std::getline(in, entry, ',')) {
        const auto begin = entry.find_first_not_of(' ');
        const auto end = entry.find_last_not_of(' ');
        out.push_back(begin == std::string::npos ? "" : entry.substr(begin, end - begin + 1));
    }
    return out;
}

bool matches(double actual, double expected) {
    if (std::isnan(expected)) return std::isnan(actual);
    // Subtracting equal infinities gives NaN, which passes no tolerance test, so these values are
    // compared exactly.
    if (std::isinf(expected) || expected == formula::kMissing) return actual == expected;
    return std::fabs(actual - expected) <= 1e-9 + 1e-6 * std::fabs(expected);
}

}  // namespace

std::deque<_KLINEDATA> makeBars(const std::vector<BarRow>& rows) {
    constexpr std::int64_t day = 86400;
    constexpr std::int64_t first = 1709535600;  // 2024-03-04 15:00 China time
    std::deque<_KLINEDATA> bars;
    for (const BarRow& row : rows) {
        _KLINEDATA b{};
        // The size before the push is the bar's index, so the first bar gets offset zero. Calendar
        // days are counted, not trading days: the sixth bar falls on Saturday 2024-03-09.
        b.ShiJian = first + day * static_cast<std::int64_t>(bars.size());
        b.KaiPanJia = row.open;
        b.ZuiGaoJia = row.high;
        b.ZuiDiJia = row.low;
        b.ShouPanJia = row.close;
        b.ChengJiaoLiang = row.volume;
        b.ChengJiaoE = row.close * static_cast<double>(row.volume);
        bars.push_back(b);
    }
    return bars;
}

std::deque<_KLINEDATA> flatBars(const std::vector<double>& closes, std::int64_t volume) {
    std::vector<BarRow> rows;
    for (const double c : closes) rows.push_back({c, c, c, c, volume});
    return makeBars(rows);
}

std::uint32_t idOf(const char* name) {
    const formula::InnerFuncDef* def = formula::findInnerFunction(name);
    // EXPECT records the failure and carries on, so the null case still needs the fallback to 0
    // below.
    EXPECT_NE(def, nullptr) << name;
    return def ? static_cast<std::uint32_t>(def->id) : 0;
}

ExtCall::ExtCall(std::uint32_t id, std::vector<TestArg> args, std::deque<_KLINEDATA> bars, double capital)
    : id_(id) {
    data_.bars = std::move(bars);
    info_.shareCapital = capital;
    // The arguments keep pointers to elements of these two vectors. Reserving the full size first
    // keeps later pushes from reallocating and leaving those pointers dangling.
    seriesArgs_.reserve(args.size());
    texts_.reserve(args.size());
    for (const TestArg& a : args) {
        formula::CallArgument arg;
        arg.kind = a.kind;
        if (a.kind == formula::kSeriesValue) {
            CDataArray s(static_cast<int>(a.values.size()));
            s.values() = a.values;
            s.setFirstValid(a.first);
            seriesArgs_.push_back(std::move(s));
            arg.series = &seriesArgs_.back();
        } else if (a.kind == formula::kTextValue) {
            texts_.push_back(a.text);
            arg.text = &texts_.back();
        } else {
            arg.value = a.value;
        }
        arguments_.push_back(arg);
    }
    const int count = data_.barCount();
    // One slot more than the bars is allocated for the guard, then the reported size is set back
    // to the bar count. With 5 bars the guard sits at index 5 while the function sees a buffer of
    // 5.
    work_ = CDataArray(count + 1);
    work_.fill(kUnwritten);
    work_.values().back() = kGuard;
    work_.setSize(count);
}

bool ExtCall::run() {
    const formula::BuiltinFunction f = formula::FunctionRegistry::instance().find(id_);
    if (!f) return false;
    f(*this);
    return true;
}

bool ExtCall::guardIntact() const { return work_.values()[static_cast<std::size_t>(barCount())] == kGuard; }

const CDataArray& ExtCall::series(int i) {
    const formula::CallArgument& a = argument(i);
    if (a.kind == formula::kSeriesValue) return *a.series;
    // A constant becomes an array with the same value on each bar. Map nodes do not move, so a
    // reference returned for one argument stays valid when another is promoted.
    CDataArray& promoted = promoted_[i];
    promoted = CDataArray(barCount());
    promoted.fill(a.value);
    if (barCount() == 0) promoted.setFirstValid(-1);
    return promoted;
}

const CDataArray& ExtCall::barSeries(formula::BarField field) {
    CDataArray& s = barSeries_[field];
    s = CDataArray(barCount());
    for (int i = 0; i < barCount(); ++i) {
        const _KLINEDATA& b = data_.bar(i);
        double v = 0;
        switch (field) {
            case formula::BarField::Open: v = b.KaiPanJia; break;
            case formula::BarField::High: v = b.ZuiGaoJia; break;
            case formula::BarField::Low: v = b.ZuiDiJia; break;
            case formula::BarField::Close: v = b.ShouPanJia; break;
            case formula::BarField::Volume: v = static_cast<double>(b.ChengJiaoLiang); break;
            case formula::BarField::Amount: v = b.ChengJiaoE; break;
        }
        s.values()[static_cast<std::size_t>(i)] = v;
    }
    if (barCount() == 0) s.setFirstValid(-1);
    return s;
}

void ExtCall::returnWork(int firstValid) {
    resultKind_ = ResultKind::Series;
    resultFirst_ = firstValid;
    // Stops at count(), which leaves the guard out of the kept result.
    resultValues_.assign(work_.values().begin(), work_.values().begin() + work_.count());
}

void ExtCall::returnSeries(const CDataArray& series) {
    resultKind_ = ResultKind::Series;
    resultFirst_ = series.firstValid();
    resultValues_.assign(series.values().begin(), series.values().begin() + series.count());
}

void ExtCall::returnValue(double value) {
    resultKind_ = ResultKind::Value;
    resultValue_ = value;
}

// Only the kind is kept; the text itself is dropped.
void ExtCall::returnText(std::string) { resultKind_ = ResultKind::Text; }

void ExtCall::returnNothing() { resultKind_ = ResultKind::Nothing; }

std::shared_ptr<formula::FormulaDraw> ExtCall::newDrawing() { return std::make_shared<formula::FormulaDraw>(); }

void expectExtResult(const ExtCall& call, const Expected& expected) {
    EXPECT_TRUE(call.guardIntact()) << "written past the last bar";
    ASSERT_EQ(call.resultKind(), expected.kind);
    if (expected.kind == ResultKind::Value) {
        EXPECT_PRED2(matches, call.resultValue(), parseNumber(expected.values)) << "value";
        return;
    }
    if (expected.kind != ResultKind::Series) return;
    ASSERT_EQ(call.resultFirst(), expected.first) << "first valid bar";
    if (expected.first < 0) return;
    const std::vector<double>& values = call.resultValues();
    // Runs before the comparison so that an unwritten bar is reported even where the expected list
    // has "-" and skips it.
    for (std::size_t i = static_cast<std::size_t>(expected.first); i < values.size(); ++i)
        EXPECT_NE(values[i], kUnwritten) << "bar " << i << " reported valid but not written";
    const std::vector<std::string> wanted = entries(expected.values);
    ASSERT_EQ(wanted.size(), values.size()) << "bars";
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] == "-") continue;
        EXPECT_PRED2(matches, values[i], parseNumber(wanted[i])) << "bar " << i;
    }
}

void runExtCases(const std::vector<ExtCase>& cases, const std::deque<_KLINEDATA>& bars, double capital) {
    for (const ExtCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExtCall call(idOf(c.function), c.args, bars, capital);
        // A missing function ends the whole table here, whereas a fatal check inside
        // expectExtResult only leaves that function, and the next case still runs.
        ASSERT_TRUE(call.run()) << "no function registered for " << c.function;
        expectExtResult(call, c.expected);
    }
}

}  // namespace library_test
