// The library of built-in functions. The interpreter evaluates a call's arguments, then
// hands them to the function registered under the call's id through a FunctionCall; the
// function computes over whole series and leaves its result in the call. Families of
// functions register themselves by id; the registry is built once and read-only after.
#pragma once

#include "code.h"
#include "formula/formula_data.h"
#include "formula/runner_listener.h"
#include "formula/series.h"
#include "library/series_kernels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace formula {

class CostDistribution;
class CVariableTable;
struct FormulaDraw;

// The fields of a bar that the bar-data functions read.
enum class BarField { Open, High, Low, Close, Volume, Amount };

// One argument as the interpreter evaluated it. The values of a series are read through
// FunctionCall::series: the interpreter may compute them only when they are first read.
struct CallArgument {
    std::int32_t kind = kSingleValue;  // kSingleValue, kSeriesValue, kTextValue, kPercentValue
    int count = 0;                     // kSeriesValue: the series' count
    int first = -1;                    // kSeriesValue: its first valid bar, -1 for none
    double value = kMissing;           // for kSingleValue and kPercentValue
    const std::string* text = nullptr;  // for kTextValue
};

// What a built-in function sees of the run and how it hands back its result.
class FunctionCall {
public:
    virtual ~FunctionCall() = default;

    virtual std::uint32_t id() const = 0;
    virtual int argumentCount() const = 0;
    virtual const CallArgument& argument(int i) const = 0;

    bool isSeries(int i) const { return argument(i).kind == kSeriesValue; }
    bool isText(int i) const { return argument(i).kind == kTextValue; }
    // Single value or percent constant.
    bool isConstant(int i) const { return !isSeries(i) && !isText(i); }
    // True when no argument is a series or a text.
    bool allConstant() const;
    double constant(int i) const { return argument(i).value; }
    const std::string& text(int i) const;
    // Argument i as a series: a series as it is; a constant becomes a series of the bar
    // count holding it at every bar, valid from bar 0 (kept in a scratch array of the call,
    // valid until the function returns).
    virtual const CDataArray& series(int i) = 0;

    virtual int barCount() const = 0;
    virtual int period() const = 0;
    virtual const CFormulaData& data() const = 0;
    virtual const FormulaSecurityInfo& securityInfo() const = 0;
    // May be null: a run without a host.
    virtual FormulaRunnerListener* listener() const = 0;
    // The bar field as a series valid from bar 0, built once per run.
    virtual const CDataArray& barSeries(BarField field) = 0;
    // The runner's cost-distribution calculator, created on first use and kept for the
    // runner's life.
    virtual CostDistribution& costDistribution() = 0;

    // The result buffer: sized to the bar count, previous contents kept.
    virtual CDataArray& work() = 0;
    // Results; the last one called wins. Without any call the result is a series without
    // valid values.
    virtual void returnWork(int firstValid) = 0;  // the work array, valid from firstValid (-1: none)
    virtual void returnSeries(const CDataArray& series) = 0;  // a copy of series
    // The bar field as barSeries gives it; a run may hand it on without a copy.
    virtual void returnBarSeries(BarField field) { returnSeries(barSeries(field)); }
    virtual void returnValue(double value) = 0;               // a single value
    virtual void returnText(std::string text) = 0;
    virtual void returnNothing() = 0;  // no value (drawing calls)

    // Results described instead of computed: the caller may compute them when they are first
    // read, together with others, with the same bits as these defaults, which compute them at
    // once into the work array. A function that hands one back reads no values of the series
    // it names.
    // The recurrence over series argument `argument` from its bar start on (y[start] =
    // x[start]), valid from first.
    virtual void returnRecurrence(int argument, const LinearRecurrence& recurrence, int start, int first);
    // kernel(a, b) over the bars from first on; b is -1 for a kernel of one operand. A constant
    // argument enters the kernel as its constant.
    virtual void returnMap(MapKernel kernel, int a, int b, int first);
    // y[i] = x[i - lag] of series argument `argument`, valid from first (its first valid bar
    // plus lag).
    virtual void returnShift(int argument, int lag, int first);
    // The window function kernel of series argument `argument` with windows of length bars from
    // bar start on, valid from first.
    virtual void returnWindow(int argument, WindowKernel kernel, int start, int length, int first);

    // The variable of the run's table at index: SETLBOUND, SORT and SORTPOS receive a
    // variable itself as its index. Null when the table holds no such entry or the call
    // belongs to no run.
    virtual CVariableTable* variable(int index) { return nullptr; }

    // A fresh, reset drawing record appended to this run's drawing records. Every run
    // makes new records, so records already handed to a chart stay as they were.
    virtual std::shared_ptr<FormulaDraw> newDrawing() = 0;
};

using BuiltinFunction = void (*)(FunctionCall& call);

// Whether a call's result may serve a later call of the same function with the same
// arguments in the same run: true for functions of their arguments and the run's bars alone
// (no drawing, no variable, no host, no chance).
enum class Reuse { Never, SameArguments };

class FunctionRegistry {
public:
    // The registry with every family of the library.
    static const FunctionRegistry& instance();

    void add(std::uint32_t id, BuiltinFunction function, Reuse reuse = Reuse::Never);
    // Null when no function is registered under id.
    BuiltinFunction find(std::uint32_t id) const;
    bool reusable(std::uint32_t id) const;

private:
    struct Entry {
        BuiltinFunction function = nullptr;
        Reuse reuse = Reuse::Never;
    };
    std::unordered_map<std::uint32_t, Entry> functions_;
};

// The families; each adds its functions by id.
void registerElementFunctions(FunctionRegistry& registry);  // element-wise, logical, time, constants
void registerWindowFunctions(FunctionRegistry& registry);   // windows, averages, statistics
void registerCostFunctions(FunctionRegistry& registry);          // cost distribution
void registerTurningPointFunctions(FunctionRegistry& registry);  // zig-zag, peaks and troughs, SAR
void registerOptionFunctions(FunctionRegistry& registry);        // option pricing
void registerMarketFunctions(FunctionRegistry& registry);   // market index, real-time, tick data
void registerTextFunctions(FunctionRegistry& registry);     // security texts, string functions
void registerDrawingFunctions(FunctionRegistry& registry);  // drawing and commentary records
void registerVariableFunctions(FunctionRegistry& registry);  // SETLBOUND, SORT, SORTPOS

}  // namespace formula
