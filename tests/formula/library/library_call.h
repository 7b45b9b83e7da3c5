// A stand-in for the interpreter's side of a built-in call: it holds the arguments, the bars
// and the run's facts, calls the library function registered under an id, and keeps what the
// function handed back. Tests write arguments and expectations as short texts.
#pragma once

#include "formula/builtins.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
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

// Five daily bars (2024-03-04 to 03-08, 15:00 China time): an up bar, a down bar, one whose
// close is 0.00005 above its open (up, and equal within 0.0001), an up bar and a down bar.
std::deque<_KLINEDATA> dailyBars();
// Bars with the given closes (open = close) at one-minute steps from 2024-03-04 09:35:20.
std::deque<_KLINEDATA> minuteBars(const std::vector<double>& closes);

class LibraryCall final : public formula::FunctionCall {
public:
    // The bar count is the length of the series arguments, or the number of bars without any.
    LibraryCall(std::uint32_t id, std::vector<TestArg> args, std::deque<_KLINEDATA> bars = dailyBars(),
                int period = formula::kDayPeriod);

    // Calls the function registered under the id; false when none is registered.
    bool run();

    void setListener(formula::FormulaRunnerListener* listener) { listener_ = listener; }

    ResultKind resultKind() const { return resultKind_; }
    int resultFirst() const { return resultFirst_; }
    const std::vector<double>& resultValues() const { return resultValues_; }
    double resultValue() const { return resultValue_; }
    const std::string& resultText() const { return resultText_; }

    // FunctionCall
    std::uint32_t id() const override { return id_; }
    int argumentCount() const override { return static_cast<int>(arguments_.size()); }
    const formula::CallArgument& argument(int i) const override { return arguments_.at(i); }
    const CDataArray& series(int i) override;
    int barCount() const override { return barCount_; }
    int period() const override { return data_.period; }
    const formula::CFormulaData& data() const override { return data_; }
    const formula::FormulaSecurityInfo& securityInfo() const override { return info_; }
    formula::FormulaRunnerListener* listener() const override { return listener_; }
    const CDataArray& barSeries(formula::BarField field) override;
    CDataArray& work() override { return work_; }
    void returnWork(int firstValid) override;
    void returnSeries(const CDataArray& series) override;
    void returnValue(double value) override;
    void returnText(std::string text) override;
    void returnNothing() override;
    std::shared_ptr<formula::FormulaDraw> newDrawing() override;

private:
    std::uint32_t id_;
    int barCount_ = 0;
    std::vector<CDataArray> seriesArgs_;
    std::vector<std::string> texts_;
    std::vector<formula::CallArgument> arguments_;
    std::map<int, CDataArray> promoted_;
    std::map<formula::BarField, CDataArray> barSeries_;
    formula::CFormulaData data_;
    formula::FormulaSecurityInfo info_;
    formula::FormulaRunnerListener* listener_ = nullptr;
    CDataArray work_;

    ResultKind resultKind_ = ResultKind::NotCalled;
    int resultFirst_ = -1;
    std::vector<double> resultValues_;
    double resultValue_ = 0;
    std::string resultText_;
};

// Checks what call handed back against expected (numbers within 1e-4, relative above 1).
void expectResult(const LibraryCall& call, const Expected& expected);

// A row of a table of cases.
struct Case {
    const char* name;
    std::uint32_t id;
    std::vector<TestArg> args;
    Expected expected;
};

// Runs every case of the table on the daily bars (or the series arguments' length).
void runCases(const std::vector<Case>& cases);

}  // namespace library_test
