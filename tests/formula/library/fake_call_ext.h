// A stand-in for the interpreter's side of a call to the functions that read the run's bars
// themselves (cost distribution, turning points) and of the option functions: it holds the
// arguments, the bars with their volumes, the security's capital and a cost-distribution
// calculator of its own, and keeps what the function handed back. The result buffer has one
// guard value past the last bar, so a function that writes beyond its bars shows.
#pragma once

#include "library/library_call.h"

#include "formula/cost_distribution.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace library_test {

// One bar as tests write it.
struct BarRow {
    double open;
    double high;
    double low;
    double close;
    std::int64_t volume;
};

std::deque<_KLINEDATA> makeBars(const std::vector<BarRow>& rows);
// Flat bars (open = high = low = close) with one volume.
std::deque<_KLINEDATA> flatBars(const std::vector<double>& closes, std::int64_t volume = 1000);

// The id of a function of the built-in table by its name.
std::uint32_t idOf(const char* name);

class ExtCall final : public formula::FunctionCall {
public:
    // The bar count is the number of bars.
    ExtCall(std::uint32_t id, std::vector<TestArg> args, std::deque<_KLINEDATA> bars, double capital = 0);

    // Calls the function registered under the id; false when none is registered.
    bool run();
    // Whether the value past the last bar of the result buffer is untouched.
    bool guardIntact() const;

    ResultKind resultKind() const { return resultKind_; }
    int resultFirst() const { return resultFirst_; }
    const std::vector<double>& resultValues() const { return resultValues_; }
    double resultValue() const { return resultValue_; }

    // FunctionCall
    std::uint32_t id() const override { return id_; }
    int argumentCount() const override { return static_cast<int>(arguments_.size()); }
    const formula::CallArgument& argument(int i) const override { return arguments_.at(i); }
    const CDataArray& series(int i) override;
    int barCount() const override { return data_.barCount(); }
    int period() const override { return data_.period; }
    const formula::CFormulaData& data() const override { return data_; }
    const formula::FormulaSecurityInfo& securityInfo() const override { return info_; }
    formula::FormulaRunnerListener* listener() const override { return nullptr; }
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
    std::vector<CDataArray> seriesArgs_;
    std::vector<std::string> texts_;
    std::vector<formula::CallArgument> arguments_;
    std::map<int, CDataArray> promoted_;
    std::map<formula::BarField, CDataArray> barSeries_;
    formula::CFormulaData data_;
    formula::FormulaSecurityInfo info_;
    formula::CostDistribution chips_;
    CDataArray work_;

    ResultKind resultKind_ = ResultKind::NotCalled;
    int resultFirst_ = -1;
    std::vector<double> resultValues_;
    double resultValue_ = 0;
};

// Checks what call handed back against expected: numbers within 1e-6 relative (1e-9 near 0),
// every bar from the first valid one written, nothing written past the last bar.
void expectExtResult(const ExtCall& call, const Expected& expected);

// A row of a table of cases over the given bars.
struct ExtCase {
    const char* name;
    const char* function;
    std::vector<TestArg> args;
    Expected expected;
};

void runExtCases(const std::vector<ExtCase>& cases, const std::deque<_KLINEDATA>& bars, double capital = 0);

}  // namespace library_test
