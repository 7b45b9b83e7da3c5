// How a built-in function sees one call: the evaluated arguments, the run's bars and
// facts, and where it leaves its result. One object serves every call of a runner.
#pragma once

#include "machine.h"

#include <array>
#include <string>

namespace formula {

class CFormulaRunner::Machine::Call : public FunctionCall {
public:
    static constexpr int kMaxArguments = 8;

    explicit Call(Machine& machine) : machine_(machine) {}

    // Takes the arguments from count slots starting at first; clears the result. A series
    // argument is computed when the function reads its values.
    void begin(std::uint32_t id, StackSlot* first, int count);

    std::uint32_t id() const override { return id_; }
    int argumentCount() const override { return count_; }
    const CallArgument& argument(int i) const override;
    const CDataArray& series(int i) override;

    int barCount() const override;
    int period() const override;
    const CFormulaData& data() const override;
    const FormulaSecurityInfo& securityInfo() const override;
    FormulaRunnerListener* listener() const override;
    const CDataArray& barSeries(BarField field) override { return machine_.barSeries(field); }
    CostDistribution& costDistribution() override { return machine_.costDistribution(); }

    CDataArray& work() override { return machine_.work(); }
    void returnWork(int firstValid) override;
    void returnSeries(const CDataArray& series) override;
    void returnBarSeries(BarField field) override;
    void returnValue(double value) override;
    void returnText(std::string text) override;
    void returnNothing() override;
    void returnRecurrence(int argument, const LinearRecurrence& recurrence, int start, int first) override;
    void returnMap(MapKernel kernel, int a, int b, int first) override;
    void returnShift(int argument, int lag, int first) override;
    void returnWindow(int argument, WindowKernel kernel, int start, int length, int first) override;

    std::shared_ptr<FormulaDraw> newDrawing() override { return machine_.newDrawing(); }
    CVariableTable* variable(int index) override;

    // Two series arguments of which one holds no valid value: the result is a series
    // without valid values and the function is not called. Drawing calls are always made.
    bool seriesWithoutValues() const;
    // A series result as a series of the graph, which a later call may read: the work array's
    // values move there. The node, or -1 for a result that is no series.
    int keepSeries();
    // Pushes the result onto the stack (the arguments already popped).
    int pushResult();

private:
    enum class Result { None, Work, Column, Value, Text, Nothing, Deferred };

    // Argument i as the operand of a deferred series; false when it is a series the graph
    // cannot read as it is.
    bool operand(int i, DeferredSeries::Operand& out);
    void returnNode(int node);

    Machine& machine_;
    StackSlot* slots_ = nullptr;
    std::uint32_t id_ = 0;
    int count_ = 0;
    std::array<CallArgument, kMaxArguments> arguments_;
    std::array<CDataArray, kMaxArguments> scratch_;
    Result result_ = Result::None;
    int firstValid_ = -1;
    const CDataArray* column_ = nullptr;
    int node_ = -1;
    double value_ = 0;
    std::string text_;
};

}  // namespace formula
