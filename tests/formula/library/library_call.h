// A stand-in for the interpreter's side of a built-in call: it holds the arguments, the bars,
// the security's facts, the tick list, the host and a cost-distribution calculator of its own,
// calls the library function registered under an id, and keeps what the function handed back
// with every drawing record it asked for. The result buffer has one guard value past the last
// bar, so a function that writes beyond its bars shows. Tests write arguments and
// expectations as short texts.
#pragma once

#include "formula/bar_sequence.h"
#include "formula/draw.h"
#include "library/builtins.h"
#include "library/cost_distribution.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace library_test {

using formula::CDataArray;

// Unwritten bars of the result buffer hold this value when the function starts.
constexpr double kUnwritten = 7.25e123;
// Bars of an argument series before its first valid bar hold this value.
constexpr double kPoison = -8.5e211;

// An argument as written in a test.
struct TestArg {
    std::int32_t kind = formula::kSingleValue;
    std::vector<double> values;  // series
    int first = -1;              // series: first valid bar
    double value = 0;            // single value
    std::string text;
};

// A series from a comma-separated list; "-" stands for a bar before the first valid one.
TestArg S(const char* values);
// A series with explicit values and first valid bar.
TestArg S(std::vector<double> values, int first);
// A series of n bars without any valid bar.
TestArg Invalid(int n);
TestArg K(double value);
TestArg T(const char* text);

enum class ResultKind { NotCalled, Series, Value, Text, Nothing };

struct Expected {
    ResultKind kind = ResultKind::Series;
    std::string values;  // series: one entry per bar ("-" not checked); value: one entry
    int first = -1;
};
// A series valid from first; the entries use the names of parseNumber.
Expected series(const char* values, int first);
Expected noValidValue();
Expected value(const char* number);
Expected text(const char* text);

// A number as written in tests: decimal, "inf", "-inf", "nan", "max" (DBL_MAX), "fmax"
// (FLT_MAX) or "miss" (the missing value).
double parseNumber(const std::string& token);

// How close a number must come to the expected one: within absolute, or within relative of the
// expected value where that is larger. Not-a-number, infinities and the missing value must
// match exactly.
struct Tolerance {
    double absolute;
    double relative;
};
// Four decimals, relative above 1.
constexpr Tolerance kFourDecimals{1e-4, 1e-4};
// 1e-6 relative, 1e-9 near 0: for values given to full precision.
constexpr Tolerance kFullPrecision{1e-9, 1e-6};

// Five daily bars (2024-03-04 to 03-08, 15:00 China time): an up bar, a down bar, one whose
// close is 0.00005 above its open (up, and equal within 0.0001), an up bar and a down bar.
BarSequence dailyBars();
// Bars with the given closes (open = close) at one-minute steps from 2024-03-04 09:35:20.
BarSequence minuteBars(const std::vector<double>& closes);

// One daily bar as tests write it.
struct BarRow {
    double open;
    double high;
    double low;
    double close;
    std::int64_t volume;
};
// Daily bars from 2024-03-04, the amount being close × volume.
BarSequence makeBars(const std::vector<BarRow>& rows);
// Flat bars (open = high = low = close) with one volume.
BarSequence flatBars(const std::vector<double>& closes, std::int64_t volume = 1000);

// A library function as a test names it: by its id, or by its name as formulas write it.
class Builtin {
public:
    Builtin(std::uint32_t id) : id_(id) {}
    Builtin(const char* name) : name_(name) {}

    // For a name, the id of the built-in table; 0 (and a test failure) for an unknown name.
    std::uint32_t id() const;

private:
    std::uint32_t id_ = 0;
    const char* name_ = nullptr;
};

// A host that has bars for one code and notes what was asked of it.
class BarsHost final : public formula::FormulaRunnerListener {
public:
    BarsHost(std::string code, BarSequence bars) : code_(std::move(code)), bars_(std::move(bars)) {}

    int getKData(const std::string& code, int period, int option, BarSequence& out) override;

    struct Request {
        std::string code;
        int period;
        int option;
    };
    std::vector<Request> requests;

private:
    std::string code_;
    BarSequence bars_;
};

class LibraryCall final : public formula::FunctionCall {
public:
    // The bar count is the length of the series arguments, or the number of bars without any.
    LibraryCall(Builtin function, std::vector<TestArg> args, BarSequence bars = dailyBars(),
                int period = formula::kDayPeriod);

    // Calls the function registered under the id; false when none is registered.
    bool run();
    // Whether the value past the last bar of the result buffer is untouched.
    bool guardIntact() const;

    void setListener(formula::FormulaRunnerListener* listener) { listener_ = listener; }
    void setCode(const char* code);
    void setName(const std::string& name);
    void setIndexCode(const char* code);
    void setShareCapital(double capital) { info_.shareCapital = capital; }
    void addTick(const formula::FormulaTick& tick) { data_.ticks.push_back(tick); }
    // Replaces the text of text argument i, as a later run of the same call would.
    void setText(int i, std::string text) { args_.at(static_cast<std::size_t>(i)).text = std::move(text); }

    ResultKind resultKind() const { return resultKind_; }
    int resultFirst() const { return resultFirst_; }
    const std::vector<double>& resultValues() const { return resultValues_; }
    double resultValue() const { return resultValue_; }
    const std::string& resultText() const { return resultText_; }
    // Every record the function asked for, in order.
    const std::vector<std::shared_ptr<formula::FormulaDraw>>& drawings() const { return drawings_; }

    // FunctionCall
    std::uint32_t id() const override { return id_; }
    int argumentCount() const override { return static_cast<int>(arguments_.size()); }
    const formula::CallArgument& argument(int i) const override { return arguments_.at(static_cast<std::size_t>(i)); }
    const CDataArray& series(int i) override;
    int barCount() const override { return barCount_; }
    int period() const override { return data_.period; }
    const formula::CFormulaData& data() const override { return data_; }
    const formula::FormulaSecurityInfo& securityInfo() const override { return info_; }
    formula::FormulaRunnerListener* listener() const override { return listener_; }
    const CDataArray& barSeries(formula::BarField field) override;
    formula::CostDistribution& costDistribution() override { return chips_; }
    CDataArray& work() override { return work_; }
    void returnWork(int firstValid) override;
    void returnSeries(const CDataArray& series) override;
    void returnValue(double value) override;
    void returnText(std::string text) override;
    void returnNothing() override;
    std::shared_ptr<formula::FormulaDraw> newDrawing() override;

private:
    std::uint32_t id_;
    std::vector<TestArg> args_;
    int barCount_ = 0;
    std::vector<CDataArray> seriesArgs_;
    std::vector<formula::CallArgument> arguments_;
    std::vector<int> seriesIndex_;  // by argument: its entry of seriesArgs_, -1 for none
    std::map<int, CDataArray> promoted_;
    std::map<formula::BarField, CDataArray> barSeries_;
    formula::CFormulaData data_;
    formula::FormulaSecurityInfo info_{};
    formula::FormulaRunnerListener* listener_ = nullptr;
    formula::CostDistribution chips_;
    CDataArray work_;
    std::vector<std::shared_ptr<formula::FormulaDraw>> drawings_;

    ResultKind resultKind_ = ResultKind::NotCalled;
    int resultFirst_ = -1;
    std::vector<double> resultValues_;
    double resultValue_ = 0;
    std::string resultText_;
};

// Checks what call handed back against expected: numbers within the tolerance, every bar from
// the first valid one written, nothing written past the last bar.
void expectResult(const LibraryCall& call, const Expected& expected, Tolerance tolerance = kFourDecimals);

// A row of a table of cases.
struct Case {
    const char* name;
    Builtin function;
    std::vector<TestArg> args;
    Expected expected;
};

// Runs every case of the table over the bars (or the series arguments' length), for a security
// with the given share capital.
void runCases(const std::vector<Case>& cases, Tolerance tolerance = kFourDecimals,
              const BarSequence& bars = dailyBars(), double capital = 0);

}  // namespace library_test
