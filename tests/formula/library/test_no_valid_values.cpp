// Every function of the element-wise and window families, called with series that have no
// valid bar, gives a result without valid values; with extreme periods and weights its result
// stays inside the bars. The argument arrays are exactly as long as the bar count, so a read
// outside them shows under a memory checker.
#include "library/library_call.h"

#include "../../../QvStock/formula/src/library/function_ids.h"
#include "inner_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace library_test {
namespace {

using namespace formula::library;

constexpr int kBars = 5;

// Functions whose result is a single value whatever their arguments hold.
const std::set<std::uint32_t> kAlwaysSingleValue = {kUBound, kLBound, kSysParam, kColorRgb, kSetLBound};

// The callable records of the table that the two families serve.
std::vector<const formula::InnerFuncDef*> familyFunctions() {
    formula::FunctionRegistry families;
    formula::registerElementFunctions(families);
    formula::registerWindowFunctions(families);
    std::vector<const formula::InnerFuncDef*> out;
    for (const formula::InnerFuncDef& def : formula::innerFunctionTable())
        if (def.id != formula::kNotCallableId && def.argCount > 0 && families.find(def.id)) out.push_back(&def);
    return out;
}

void expectNoValidValue(std::uint32_t id, std::vector<TestArg> args, BarSequence bars = dailyBars()) {
    LibraryCall call(id, std::move(args), std::move(bars));
    ASSERT_TRUE(call.run());
    if (kAlwaysSingleValue.count(id)) {
        EXPECT_EQ(call.resultKind(), ResultKind::Value);
        return;
    }
    if (call.resultKind() == ResultKind::Value) return;  // the constant form of constant arguments
    ASSERT_EQ(call.resultKind(), ResultKind::Series);
    EXPECT_EQ(call.resultFirst(), -1);
}

TEST(NoValidValues, EveryFunctionWithArguments) {
    const auto functions = familyFunctions();
    ASSERT_FALSE(functions.empty());
    for (const formula::InnerFuncDef* def : functions) {
        SCOPED_TRACE(def->name);
        const auto n = static_cast<std::size_t>(def->argCount);
        // Every argument a series without valid bars.
        expectNoValidValue(def->id, std::vector<TestArg>(n, Invalid(kBars)));
        // The first one so, the others constants.
        std::vector<TestArg> args(n, K(2));
        args[0] = Invalid(kBars);
        expectNoValidValue(def->id, args);
        // The first one valid, the others without valid bars.
        if (n > 1) {
            std::vector<TestArg> later(n, Invalid(kBars));
            later[0] = S("1,2,3,4,5");
            expectNoValidValue(def->id, later);
        }
        // No bars at all: constants only, which a series form turns into empty series.
        expectNoValidValue(def->id, std::vector<TestArg>(n, K(2)), {});
    }
}

TEST(NoValidValues, ExtremeArgumentsKeepTheResultInsideTheBars) {
    const std::vector<double> extremes = {-1e300, -7, -1, 0, 0.5, 1, 3, 1e300, NAN};
    for (const formula::InnerFuncDef* def : familyFunctions()) {
        SCOPED_TRACE(def->name);
        for (const double v : extremes) {
            SCOPED_TRACE(v);
            for (const bool asSeries : {false, true}) {
                std::vector<TestArg> args(static_cast<std::size_t>(def->argCount),
                                          asSeries ? S(std::vector<double>(kBars, v), 1) : K(v));
                args[0] = S("-,-,3,1,4");
                LibraryCall call(def->id, args);
                ASSERT_TRUE(call.run());
                if (call.resultKind() != ResultKind::Series) continue;
                EXPECT_GE(call.resultFirst(), -1);
                EXPECT_LT(call.resultFirst(), kBars);
            }
        }
    }
}

}  // namespace
}  // namespace library_test
