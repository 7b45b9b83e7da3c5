// What the compiler checks at a call of a built-in function: the kinds each argument may
// have, how the kind of the result follows from them, and the formula flags a call sets.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace formula::compiler {

// An argument that must be a variable itself (SETLBOUND, SORT, SORTPOS); the compiler
// passes its table index.
constexpr int kVariableArgument = 0;

enum class ResultRule {
    Series,
    SingleValue,
    Text,
    NoValue,              // drawing and commentary functions
    SingleIfFirstSingle,  // element-wise functions of one value, POW
    SingleIfAllSingle,    // MOD, MAX, MIN, DATEDIFF, BETWEEN, RANGE
    OptionPricing,        // single when the 2nd, 3rd or 6th argument is single
    Conditional,          // IF
    TwoSeries,            // VALUEWHEN
};

struct FunctionSignature {
    // Per argument the accepted kinds as a bit set of ValueKind, or kVariableArgument.
    std::vector<int> arguments;
    ResultRule result = ResultRule::Series;
    std::uint16_t formulaFlags = 0;  // flag-word bits the call sets
    bool drawing = false;            // only in technical indicators
    bool sortsVariable = false;      // the variable argument must be a series or an array
};

// The signature of a built-in function by its upper-case name; null when the name is no
// callable function (the line-style words, for instance).
const FunctionSignature* findSignature(std::string_view name);

// The kind of a call's result from the kinds of its arguments; -1 when the combination
// is an operand-kind error.
int resultKind(const FunctionSignature& signature, const std::vector<int>& argumentKinds);

}  // namespace formula::compiler
