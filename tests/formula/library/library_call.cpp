/*
 * Feeds one built-in formula function with prepared arguments and bars and compares its result
 * with a written expectation. Small builders make arguments, expectations and bar sequences from
 * compact text or numbers. A LibraryCall lays these out as the function expects, run looks the
 * function up and hands it the call, and the return methods store the outcome for expectResult.
 * The case runner repeats this with a new call for each row. Loading this file also registers an
 * environment that fixes the time zone for the whole test program.
 */
#include "library/library_call.h"

#include "inner_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

namespace library_test {
namespace {

// Date and time functions use the machine's local time; the expectations are China time.
class ChinaTime : public ::testing::Environment {
public:
    void SetUp() override {
        // The last argument replaces a TZ that is already set. tzset then makes the C library take
        // up the new zone, before the first test runs.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
};
// The variable exists so that registration happens during static initialisation, ahead of the test
// run. The framework takes ownership of the object, so it must not be deleted here.
const auto* const chinaTime = ::testing::AddGlobalTestEnvironment(new ChinaTime);

// Written past the last bar of the result buffer before the call.
constexpr double kGuard = -6.125e77;

// Splits at commas and trims spaces at both ends: " 1, -,2" gives "1", "-" and "2". An empty list
// gives no tokens, which matches a series of zero bars.
std::vector<std::string> tokens(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string token;
    while (std::getline(in, token, ',')) {
        const auto begin = token.find_first_not_of(' ');
        const auto end = token.find_last_not_of(' ');
        out.push_back(begin == std::string::npos ? "" : token.substr(begin, end - begin + 1));
    }
    return out;
}

_KLINEDATA bar(std::int64_t time, double open, double high, double low, double close, std::int64_t volume,
               double amount) {
    // Value initialisation zeroes the fields that are not set below.
    _KLINEDATA b{};
    b.ShiJian = time;
    b.KaiPanJia = open;
    b.ZuiGaoJia = high;
    b.ZuiDiJia = low;
    b.ShouPanJia = close;
    b.ChengJiaoLiang = volume;
    b.ChengJiaoE = amount;
    return b;
}

bool near(double actual, double expected, Tolerance tolerance) {
    if (std::isnan(expected)) return std::isnan(actual);
    if (std::isinf(expected) || expected == formula::kMissing) return actual == expected;
    return std::fabs(actual - expected) <= std::max(tolerance.absolute, tolerance.relative * std::fabs(expected));
}

}  // namespace

TestArg S(const char* values) {
    TestArg a;
    a.kind = formula::kSeriesValue;
    for (const std::string& t : tokens(values)) {
        if (t == "-") {
            a.values.push_back(kPoison);
        } else {
            // The size before the push is the index of the first number: "-, -, 3, 4" gives 2. A
            // "-" after that stores poison but does not move the first valid bar.
            if (a.first < 0) a.first = static_cast<int>(a.values.size());
            a.values.push_back(parseNumber(t));
        }
    }
    return a;
}

// Takes the first valid bar from the caller instead of deriving it, so the values before it can be
// chosen freely.
TestArg S(std::vector<double> values, int first) {
    TestArg a;
    a.kind = formula::kSeriesValue;
    a.values = std::move(values);
    a.first = first;
    return a;
}

// Poison on each bar lets a function that reads values despite the -1 give itself away in its
// result.
TestArg Invalid(int n) { return S(std::vector<double>(static_cast<std::size_t>(n), kPoison), -1); }

TestArg K(double value) {
    TestArg a;
    a.value = value;
    return a;
}

TestArg T(const char* text) {
    TestArg a;
    a.kind = formula::kTextValue;
    a.text = text;
    return a;
}

Expected series(const char* values, int first) { return {ResultKind::Series, values, first}; }
// The list can stay empty because expectResult stops at a negative first bar, before it compares
// lengths.
Expected noValidValue() { return {ResultKind::Series, "", -1}; }
Expected value(const char* number) { return {ResultKind::Value, number, -1}; }
Expected text(const char* text) { return {ResultKind::Text, text, -1}; }

// The words are checked first, and anything else goes to std::stod, which throws on a blank or
// non-numeric token. "fmax" is the largest float widened to double, which is far below "max".
double parseNumber(const std::string& token) {
    if (token == "inf") return HUGE_VAL;
    if (token == "-inf") return -HUGE_VAL;
    if (token == "nan") return NAN;
    if (token == "max") return DBL_MAX;
    if (token == "fmax") return FLT_MAX;
    if (token == "miss") return formula::kMissing;
    return std::stod(token);
}

// Five bars from Monday to Friday. The third close is above the second by only 0.00005, so a
// tolerance of 0.0001 cannot tell them apart. Each amount is close times volume, with the third
// rounded from 15000.075 to 15000.
BarSequence dailyBars() {
    constexpr std::int64_t day = 86400;
    constexpr std::int64_t monday = 1709535600;  // 2024-03-04 15:00 China time
    return {
        bar(monday, 10, 11, 9, 10.5, 1000, 10500),
        bar(monday + day, 10.5, 10.8, 9.8, 10, 2000, 20000),
        bar(monday + 2 * day, 10, 10.6, 9.9, 10.00005, 1500, 15000),
        bar(monday + 3 * day, 10.2, 10.9, 10.1, 10.8, 3000, 32400),
        bar(monday + 4 * day, 10.8, 11.5, 10.4, 10.5, 2500, 26250),
    };
}

BarSequence minuteBars(const std::vector<double>& closes) {
    // Bars are 60 seconds apart and keep the 20 seconds past the minute, so the third one is
    // stamped 09:37:20.
    constexpr std::int64_t start = 1709516120;  // 2024-03-04 09:35:20 China time
    BarSequence bars;
    for (std::size_t i = 0; i < closes.size(); ++i)
        bars.push_back(bar(start + 60 * static_cast<std::int64_t>(i), closes[i], closes[i], closes[i], closes[i], 100,
                           closes[i] * 100));
    return bars;
}

// Bars fall on consecutive calendar days, weekends included. The amount is derived from the close:
// 10.5 with volume 1000 gives 10500.
BarSequence makeBars(const std::vector<BarRow>& rows) {
    constexpr std::int64_t day = 86400;
    constexpr std::int64_t monday = 1709535600;  // 2024-03-04 15:00 China time
    BarSequence bars;
    for (const BarRow& row : rows)
        bars.push_back(bar(monday + day * static_cast<std::int64_t>(bars.size()), row.open, row.high, row.low,
                           row.close, row.volume, row.close * static_cast<double>(row.volume)));
    return bars;
}

BarSequence flatBars(const std::vector<double>& closes, std::int64_t volume) {
    std::vector<BarRow> rows;
    for (const double c : closes) rows.push_back({c, c, c, c, volume});
    return makeBars(rows);
}

std::uint32_t Builtin::id() const {
    // A name takes precedence over the numeric id. It is looked up on each call, and an unknown
    // one records a test failure and yields 0.
    if (!name_) return id_;
    const formula::InnerFuncDef* def = formula::findInnerFunction(name_);
    EXPECT_NE(def, nullptr) << name_;
    return def ? static_cast<std::uint32_t>(def->id) : 0;
}

int BarsHost::getKData(const std::string& code, int period, int option, BarSequence& out) {
    requests.push_back({code, period, option});
    // The request is already noted at this point, so a refused code shows up in requests as well;
    // out is left unchanged.
    if (code != code_) return 0;
    out = bars_;
    return static_cast<int>(out.size());
}

LibraryCall::LibraryCall(Builtin function, std::vector<TestArg> args, BarSequence bars, int period)
    : id_(function.id()), args_(std::move(args)) {
    // The records are turned into a BarSet, whose separate columns barSeries reads later.
    data_.barSet = formula::BarSet::fromRecords(bars);
    data_.period = period;
    barCount_ = data_.barCount();
    // The last series argument overrides the number of bars, so the call can be shorter or longer
    // than data_.
    for (const TestArg& a : args_)
        if (a.kind == formula::kSeriesValue) barCount_ = static_cast<int>(a.values.size());

    seriesArgs_.reserve(args_.size());
    for (const TestArg& a : args_) {
        formula::CallArgument arg;
        arg.kind = a.kind;
        // Keeps this vector parallel to the arguments. A series, a constant and a series give 0,
        // -1, 1, so argument 2 is found at position 1 of seriesArgs_.
        seriesIndex_.push_back(-1);
        if (a.kind == formula::kSeriesValue) {
            CDataArray s(static_cast<int>(a.values.size()));
            s.values() = a.values;
            s.setFirstValid(a.first);
            // Count and first valid bar have to be read before the array is moved away below.
            arg.count = s.count();
            arg.first = s.firstValid();
            seriesIndex_.back() = static_cast<int>(seriesArgs_.size());
            seriesArgs_.push_back(std::move(s));
        } else if (a.kind == formula::kTextValue) {
            // Points into args_, which therefore has to keep its elements in place while the call
            // is used.
            arg.text = &a.text;
        } else {
            arg.value = a.value;
        }
        arguments_.push_back(arg);
    }
    // The extra slot holds the guard. After setSize the function sees barCount_ values, while
    // guardIntact still reads the one behind them; with no bars the guard sits at index 0.
    work_ = CDataArray(barCount_ + 1);
    work_.fill(kUnwritten);
    work_.values().back() = kGuard;
    work_.setSize(barCount_);
}

bool LibraryCall::run() {
    const formula::BuiltinFunction f = formula::FunctionRegistry::instance().find(id_);
    if (!f) return false;
    f(*this);
    return true;
}

bool LibraryCall::guardIntact() const { return work_.values()[static_cast<std::size_t>(barCount_)] == kGuard; }

// As in the two setters below, at most one byte less than the field is copied and the last byte is
// left alone, so longer text is cut.
void LibraryCall::setCode(const char* code) { std::strncpy(info_.code, code, sizeof info_.code - 1); }

void LibraryCall::setName(const std::string& name) { std::strncpy(info_.name, name.c_str(), sizeof info_.name - 1); }

void LibraryCall::setIndexCode(const char* code) { std::strncpy(info_.indexCode, code, sizeof info_.indexCode - 1); }

const CDataArray& LibraryCall::series(int i) {
    const formula::CallArgument& a = argument(i);
    // Goes through the index table, since positions in seriesArgs_ count series only.
    if (a.kind == formula::kSeriesValue)
        return seriesArgs_.at(static_cast<std::size_t>(seriesIndex_.at(static_cast<std::size_t>(i))));
    // Rebuilt on each request for the same argument. References to other promoted arguments stay
    // valid, as map nodes do not move.
    CDataArray& promoted = promoted_[i];
    promoted = CDataArray(barCount_);
    promoted.fill(a.value);
    if (barCount_ == 0) promoted.setFirstValid(-1);
    return promoted;
}

const CDataArray& LibraryCall::barSeries(formula::BarField field) {
    CDataArray& s = barSeries_[field];
    // Sized by the bars in data_, not by barCount_: with five bars and a series argument of three
    // values this still returns five.
    s = CDataArray(data_.barCount());
    const formula::BarSet& bars = *data_.barSet;
    for (int i = 0; i < data_.barCount(); ++i) {
        double v = 0;
        switch (field) {
            case formula::BarField::Open: v = bars.open()[i]; break;
            case formula::BarField::High: v = bars.high()[i]; break;
            case formula::BarField::Low: v = bars.low()[i]; break;
            case formula::BarField::Close: v = bars.close()[i]; break;
            case formula::BarField::Volume: v = bars.volume()[i]; break;
            case formula::BarField::Amount: v = bars.amount()[i]; break;
        }
        s.values()[static_cast<std::size_t>(i)] = v;
    }
    if (data_.barCount() == 0) s.setFirstValid(-1);
    return s;
}

void LibraryCall::returnWork(int firstValid) {
    resultKind_ = ResultKind::Series;
    resultFirst_ = firstValid;
    // Copies count() values only, so the guard does not become part of the result.
    resultValues_.assign(work_.values().begin(), work_.values().begin() + work_.count());
}

void LibraryCall::returnSeries(const CDataArray& series) {
    resultKind_ = ResultKind::Series;
    resultFirst_ = series.firstValid();
    resultValues_.assign(series.values().begin(), series.values().begin() + series.count());
}

void LibraryCall::returnValue(double value) {
    resultKind_ = ResultKind::Value;
    resultValue_ = value;
}

void LibraryCall::returnText(std::string text) {
    resultKind_ = ResultKind::Text;
    resultText_ = std::move(text);
}

void LibraryCall::returnNothing() { resultKind_ = ResultKind::Nothing; }

std::shared_ptr<formula::FormulaDraw> LibraryCall::newDrawing() {
    auto record = std::make_shared<formula::FormulaDraw>();
    record->reset();
    // Kept as the same shared object the function receives, so fields it sets later can be checked
    // too.
    drawings_.push_back(record);
    return record;
}

void expectResult(const LibraryCall& call, const Expected& expected, Tolerance tolerance) {
    EXPECT_TRUE(call.guardIntact()) << "written past the last bar";
    ASSERT_EQ(call.resultKind(), expected.kind);
    // Binds the tolerance, because EXPECT_PRED2 passes just the two values it prints on failure.
    const auto close = [tolerance](double actual, double wanted) { return near(actual, wanted, tolerance); };
    switch (expected.kind) {
        case ResultKind::Value:
            EXPECT_PRED2(close, call.resultValue(), parseNumber(expected.values)) << "value";
            return;
        case ResultKind::Text:
            EXPECT_EQ(call.resultText(), expected.values);
            return;
        case ResultKind::Series:
            break;
        // For the remaining kinds the matching kind is the whole check.
        default:
            return;
    }
    ASSERT_EQ(call.resultFirst(), expected.first) << "first valid bar";
    if (expected.first < 0) return;
    const std::vector<double>& values = call.resultValues();
    // Covers bars the list marks "-" as well, which the comparison below skips.
    for (std::size_t i = static_cast<std::size_t>(expected.first); i < values.size(); ++i)
        EXPECT_NE(values[i], kUnwritten) << "bar " << i << " reported valid but not written";
    const std::vector<std::string> wanted = tokens(expected.values);
    // Fatal, because the loop below uses positions in wanted to index values.
    ASSERT_EQ(wanted.size(), values.size()) << "bars";
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] == "-") continue;
        EXPECT_PRED2(close, values[i], parseNumber(wanted[i])) << "bar " << i;
    }
}

void runCases(const std::vector<Case>& cases, Tolerance tolerance, const BarSequence& bars, double capital) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryCall call(c.function, c.args, bars);
        // Has to be set before run, as the function can read it only while it is being called.
        call.setShareCapital(capital);
        // Ends the remaining cases too, while a failed check inside expectResult lets the next
        // case run.
        ASSERT_TRUE(call.run()) << "no function registered";
        expectResult(call, c.expected, tolerance);
    }
}

}  // namespace library_test
