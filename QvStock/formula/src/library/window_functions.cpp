#include "function_ids.h"
#include "library_support.h"

namespace formula {

void registerWindowFunctions(FunctionRegistry& registry) {
    using namespace library;
    registerRunningWindowFunctions(registry);
    registerReferenceFunctions(registry);
    registerAverageFunctions(registry);
    registerStatisticsFunctions(registry);
    registerCorrelationFunctions(registry);
    registerSignalFunctions(registry);

    // No index series reaches the library, and template correlation, Fourier transform, trend
    // line values are not evaluated: their results have no valid value.
    for (const std::uint32_t id : {kBeta, kBetaUp, kBetaDown, kCorrTpl, kFft, kLineValue})
        registry.add(id, returnNoValue);
}

}  // namespace formula
