/*
 * Runs kernels for built-in functions and looks those functions up by id. Each return helper fills
 * the call's work array from an argument's values, then hands it over with the first valid bar.
 * The table of functions is filled once, on first use, and afterwards read through a const
 * reference.
 */
#include "library/builtins.h"

#include <algorithm>
#include <cstring>

namespace formula {

bool FunctionCall::allConstant() const {
    for (int i = 0; i < argumentCount(); ++i) {
        if (!isConstant(i)) return false;
    }
    return true;
}

const std::string& FunctionCall::text(int i) const {
    // Static, so the returned reference outlives the call.
    static const std::string empty;
    const std::string* t = argument(i).text;
    return t ? *t : empty;
}

void FunctionCall::returnRecurrence(int argument, const LinearRecurrence& recurrence, int start, int first) {
    CDataArray& out = work();
    recurrence.run(series(argument).values().data(), start, out.count(), out.values().data());
    returnWork(first);
}

void FunctionCall::returnMap(MapKernel kernel, int a, int b, int first) {
    CDataArray& out = work();
    const int count = out.count() - first;
    // A null pointer tells the kernel to use the operand's constant; a series starts at first, so
    // index 0 is the same bar in x, y and the output.
    const auto from = [&](int i) { return isSeries(i) ? series(i).values().data() + first : nullptr; };
    const double* x = from(a);
    const double* y = b >= 0 ? from(b) : nullptr;
    kernel(x, constant(a), y, b >= 0 ? constant(b) : 0.0, out.values().data() + first, count);
    returnWork(first);
}

// Bar i takes the value of bar i - lag: with lag 2 and first 5, bar 5 gets bar 3. first must be at
// least lag, or the copy starts before the array.
void FunctionCall::returnShift(int argument, int lag, int first) {
    CDataArray& out = work();
    const std::size_t bars = static_cast<std::size_t>(out.count() - first);
    std::memcpy(out.values().data() + first, series(argument).values().data() + first - lag, sizeof(double) * bars);
    returnWork(first);
}

void FunctionCall::returnWindow(int argument, WindowKernel kernel, int start, int length, int first) {
    CDataArray& out = work();
    const int bars = out.count();
    // The input is passed whole because windows reach back before first, while the output pointer
    // is advanced, as the kernel writes bar first at index 0.
    kernel(series(argument).values().data(), start, bars, length, first, bars, out.values().data() + first);
    returnWork(first);
}

const FunctionRegistry& FunctionRegistry::instance() {
    static const FunctionRegistry registry = [] {
        FunctionRegistry r;
        registerElementFunctions(r);
        registerWindowFunctions(r);
        registerCostFunctions(r);
        registerTurningPointFunctions(r);
        registerOptionFunctions(r);
        registerMarketFunctions(r);
        registerTextFunctions(r);
        registerDrawingFunctions(r);
        registerVariableFunctions(r);
        return r;
    }();
    return registry;
}

void FunctionRegistry::add(std::uint32_t id, BuiltinFunction function, Reuse reuse) {
    // Adding an id again replaces its earlier entry.
    functions_[id] = {function, reuse};
}

BuiltinFunction FunctionRegistry::find(std::uint32_t id) const {
    const auto it = functions_.find(id);
    return it != functions_.end() ? it->second.function : nullptr;
}

bool FunctionRegistry::reusable(std::uint32_t id) const {
    const auto it = functions_.find(id);
    return it != functions_.end() && it->second.reuse == Reuse::SameArguments;
}

}  // namespace formula
