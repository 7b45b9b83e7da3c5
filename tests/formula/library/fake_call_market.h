// A stand-in for the interpreter's side of a call to a market-data, text or drawing function:
// arguments, bars, security facts, tick list and host as a test sets them; it keeps the
// result and every drawing record the function asked for. Functions are named as formulas
// write them.
#pragma once

#include "library/library_call.h"

#include "formula/draw.h"
#include "formula/inner_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace library_test {

// A host that has bars for one code and notes what was asked of it.
class BarsHost final : public formula::FormulaRunnerListener {
public:
    BarsHost(std::string code, std::deque<_KLINEDATA> bars) : code_(std::move(code)), bars_(std::move(bars)) {}

    // Notes the request before looking at the code, so a request for an unknown code is recorded
    // too. In that case it returns 0 and leaves out untouched. The period and option are only
    // noted; the same bars come back whatever they are.
    int getKData(const std::string& code, int period, int option, std::deque<_KLINEDATA>& out) override {
        requests.push_back({code, period, option});
        if (code != code_) return 0;
        out = bars_;
        return static_cast<int>(out.size());
    }

    struct Request {
        std::string code;
        int period;
        int option;
    };
    // In the order the requests arrived, for tests to inspect after the run.
    std::vector<Request> requests;

private:
    std::string code_;
    std::deque<_KLINEDATA> bars_;
};

// Keeps its own copy of the arguments and hands the function views of them. arguments_ points into
// args_ for texts and into seriesArgs_ for series, so those two must keep their elements in place
// for as long as the call is used. A copied call would still point into the original.
class MarketCall final : public formula::FunctionCall {
public:
    // The bar count is the length of the series arguments, or the number of bars without any.
    MarketCall(const std::string& function, std::vector<TestArg> args, std::deque<_KLINEDATA> bars = dailyBars(),
               int period = formula::kDayPeriod)
        : args_(std::move(args)) {
        const formula::InnerFuncDef* def = formula::findInnerFunction(function);
        // An unknown name does not fail here; the id just becomes 0, and the lookup in run decides
        // what happens.
        id_ = def ? static_cast<std::uint32_t>(def->id) : 0;
        data_.bars = std::move(bars);
        data_.period = period;
        barCount_ = data_.barCount();
        for (const TestArg& a : args_) {
            // The last series argument sets the length. With the five default bars and one series
            // of three values, barCount_ is 3 while data_ still holds five bars.
            if (a.kind == formula::kSeriesValue) barCount_ = static_cast<int>(a.values.size());
        }
        // arg.series below points at elements of this vector, so it must not reallocate while the
        // loop is pushing.
        seriesArgs_.reserve(args_.size());
        for (const TestArg& a : args_) {
            formula::CallArgument arg;
            arg.kind = a.kind;
            if (a.kind == formula::kSeriesValue) {
                CDataArray s(static_cast<int>(a.values.size()));
                s.values() = a.values;
                s.setFirstValid(a.first);
                seriesArgs_.push_back(std::move(s));
                arg.series = &seriesArgs_.back();
            } else if (a.kind == formula::kTextValue) {
                // Points at the text inside args_, not at a copy, which is how setText reaches an
                // argument that is already laid out.
                arg.text = &a.text;
            } else {
                arg.value = a.value;
            }
            arguments_.push_back(arg);
        }
        work_ = CDataArray(barCount_);
        // Bars the function does not write keep this marker in the result. This buffer has no
        // guard slot, so its size is exactly the bar count.
        work_.fill(kUnwritten);
    }

    // Calls the function registered under the name's id; false when there is none.
    bool run() {
        const formula::BuiltinFunction f = formula::FunctionRegistry::instance().find(id_);
        // With no function found, the result kind stays NotCalled.
        if (!f) return false;
        f(*this);
        return true;
    }

    // These three setters copy at most one byte less than the field holds, so longer text is cut
    // and the last byte is not touched. strncpy fills the rest of the copied range with zeros, so
    // a shorter value fully replaces a longer one. The limit counts bytes, so a long name in a
    // multi-byte encoding can be cut inside a character.
    void setCode(const char* code) { std::strncpy(info_.code, code, sizeof info_.code - 1); }
    void setName(const std::string& name) { std::strncpy(info_.name, name.c_str(), sizeof info_.name - 1); }
    void setIndexCode(const char* code) { std::strncpy(info_.indexCode, code, sizeof info_.indexCode - 1); }
    void setShareCapital(double capital) { info_.shareCapital = capital; }
    // The host is not owned and must outlive the run; without one, listener() returns null.
    void setHost(formula::FormulaRunnerListener* host) { host_ = host; }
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
    // A series argument is returned as it was given, with its own first valid bar. A constant is
    // spread over all bars: 5 with three bars gives 5, 5, 5. With no bars the first valid index is
    // set to -1, since there is no bar it could name.
    const CDataArray& series(int i) override {
        const formula::CallArgument& a = argument(i);
        if (a.kind == formula::kSeriesValue) return *a.series;
        // Asking again for the same argument rebuilds this entry in place, while references to
        // other entries stay valid because map nodes do not move.
        CDataArray& promoted = promoted_[i];
        promoted = CDataArray(barCount_);
        promoted.fill(a.value);
        if (barCount_ == 0) promoted.setFirstValid(-1);
        return promoted;
    }
    int barCount() const override { return barCount_; }
    int period() const override { return data_.period; }
    const formula::CFormulaData& data() const override { return data_; }
    const formula::FormulaSecurityInfo& securityInfo() const override { return info_; }
    formula::FormulaRunnerListener* listener() const override { return host_; }
    // Throwing makes a function that does ask for a bar field fail loudly instead of working on
    // made-up data.
    const CDataArray& barSeries(formula::BarField) override { throw std::logic_error("not used by these functions"); }
    CDataArray& work() override { return work_; }
    void returnWork(int firstValid) override {
        resultKind_ = ResultKind::Series;
        resultFirst_ = firstValid;
        // Copied, so a later change to the work buffer does not alter the kept result.
        resultValues_.assign(work_.values().begin(), work_.values().begin() + work_.count());
    }
    void returnSeries(const CDataArray& series) override {
        resultKind_ = ResultKind::Series;
        resultFirst_ = series.firstValid();
        resultValues_.assign(series.values().begin(), series.values().begin() + series.count());
    }
    void returnValue(double value) override {
        resultKind_ = ResultKind::Value;
        resultValue_ = value;
    }
    void returnText(std::string text) override {
        resultKind_ = ResultKind::Text;
        resultText_ = std::move(text);
    }
    void returnNothing() override { resultKind_ = ResultKind::Nothing; }
    std::shared_ptr<formula::FormulaDraw> newDrawing() override {
        auto record = std::make_shared<formula::FormulaDraw>();
        // The record is kept and returned as the same shared object, so what the function fills in
        // after this call is visible through drawings().
        record->reset();
        drawings_.push_back(record);
        return record;
    }

private:
    std::uint32_t id_ = 0;
    // Owns the texts that arguments_ points to.
    std::vector<TestArg> args_;
    int barCount_ = 0;
    std::vector<CDataArray> seriesArgs_;
    std::vector<formula::CallArgument> arguments_;
    // Constants expanded to series, by argument index; an entry appears when the function first
    // asks for it.
    std::map<int, CDataArray> promoted_;
    formula::CFormulaData data_;
    formula::FormulaSecurityInfo info_{};
    formula::FormulaRunnerListener* host_ = nullptr;
    CDataArray work_;
    std::vector<std::shared_ptr<formula::FormulaDraw>> drawings_;

    ResultKind resultKind_ = ResultKind::NotCalled;
    int resultFirst_ = -1;
    std::vector<double> resultValues_;
    double resultValue_ = 0;
    std::string resultText_;
};

// A row of a table of cases: the function as formulas write it, its arguments, what it gives.
struct NamedCase {
    const char* name;
    const char* function;
    std::vector<TestArg> args;
    Expected expected;
};

// Checks what call handed back (numbers within 1e-4, relative above 1; "-" bars unchecked).
inline void expectMarketResult(const MarketCall& call, const Expected& expected) {
    ASSERT_EQ(call.resultKind(), expected.kind);
    // The allowance is 1e-4 up to a magnitude of 1 and grows with the wanted number beyond that:
    // 0.5 allows 0.0001 and 200 allows 0.02.
    const auto near = [](double actual, double wanted) {
        return std::fabs(actual - wanted) <= 1e-4 * std::max(1.0, std::fabs(wanted));
    };
    if (expected.kind == ResultKind::Value) {
        EXPECT_PRED2(near, call.resultValue(), parseNumber(expected.values));
        return;
    }
    if (expected.kind == ResultKind::Text) {
        EXPECT_EQ(call.resultText(), expected.values);
        return;
    }
    if (expected.kind != ResultKind::Series) return;
    ASSERT_EQ(call.resultFirst(), expected.first) << "first valid bar";
    // With no valid bar the buffer's contents carry no meaning, so they are not compared.
    if (expected.first < 0) return;
    std::vector<std::string> wanted;
    std::string token;
    // The added comma closes the last token inside the loop. Spaces are dropped wherever they
    // stand, so "1, -, 3" gives "1", "-" and "3".
    for (const char ch : expected.values + ",") {
        if (ch != ',') {
            if (ch != ' ') token.push_back(ch);
            continue;
        }
        wanted.push_back(token);
        token.clear();
    }
    const std::vector<double>& values = call.resultValues();
    // Must be fatal: the loop below indexes values by positions in wanted.
    ASSERT_EQ(wanted.size(), values.size()) << "bars";
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] == "-") continue;
        EXPECT_PRED2(near, values[i], parseNumber(wanted[i])) << "bar " << i;
    }
}

inline void runNamedCases(const std::vector<NamedCase>& cases) {
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh call with the default daily bars and day period, so no result or
        // drawing carries over from the previous row.
        MarketCall call(c.function, c.args);
        ASSERT_TRUE(call.run()) << "no function registered for " << c.function;
        expectMarketResult(call, c.expected);
    }
}

}  // namespace library_test
