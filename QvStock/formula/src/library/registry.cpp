#include "library/builtins.h"

namespace formula {

bool FunctionCall::allConstant() const {
    for (int i = 0; i < argumentCount(); ++i) {
        if (!isConstant(i)) return false;
    }
    return true;
}

const std::string& FunctionCall::text(int i) const {
    static const std::string empty;
    const std::string* t = argument(i).text;
    return t ? *t : empty;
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

void FunctionRegistry::add(std::uint32_t id, BuiltinFunction function) { functions_[id] = function; }

BuiltinFunction FunctionRegistry::find(std::uint32_t id) const {
    const auto it = functions_.find(id);
    return it != functions_.end() ? it->second : nullptr;
}

}  // namespace formula
