// Every name the compiler accepts as a function has something behind it at run time.
#include "inner_functions.h"
#include "library/builtins.h"

#include <gtest/gtest.h>

#include <set>

using namespace formula;

namespace {

// Handled by the interpreter itself: the bar count and the indicator of another security.
const std::set<int> kInterpreterIds = {41223, 45064};

TEST(FunctionRegistry, EveryCallableBuiltinHasAnImplementation) {
    const FunctionRegistry& registry = FunctionRegistry::instance();
    for (const InnerFuncDef& def : innerFunctionTable()) {
        if (def.id == kNotCallableId || kInterpreterIds.count(def.id)) continue;
        EXPECT_NE(registry.find(static_cast<std::uint32_t>(def.id)), nullptr) << def.name << " (" << def.id << ")";
    }
}

}  // namespace
