/*
 * Passes one registry through the registration functions of the five element-wise families, one
 * after the other.
 */
#include "library_support.h"

namespace formula {

void registerElementFunctions(FunctionRegistry& registry) {
    using namespace library;
    registerMathFunctions(registry);
    registerLogicalFunctions(registry);
    registerBarFunctions(registry);
    registerTimeFunctions(registry);
    registerConstantFunctions(registry);
}

}  // namespace formula
