// COST, WINNER, PPART, LWINNER and PWINNER: readings of the run's chip distribution over the
// run's bars, with the security's circulating capital.
#include "library/cost_distribution.h"

#include "library_support.h"

namespace formula {
namespace {

enum CostFunctionId : std::uint32_t {
    kCost = 80,
    kWinner = 81,
    kPPart = 40961,
    kLWinner = 40962,
    kPWinner = 40963,
};

// The work array, when it holds one value per bar of the run.
double* resultBuffer(FunctionCall& call) {
    CDataArray& work = call.work();
    return work.count() == call.data().barCount() ? work.values().data() : nullptr;
}

void cost(FunctionCall& call) {
    double* out = resultBuffer(call);
    if (!out) return library::returnNoValue(call);
    call.returnWork(call.costDistribution().cost(*call.data().barSet, call.securityInfo().shareCapital, call.series(0),
                                                 out));
}

void winner(FunctionCall& call) {
    double* out = resultBuffer(call);
    if (!out) return library::returnNoValue(call);
    call.returnWork(call.costDistribution().winner(*call.data().barSet, call.securityInfo().shareCapital,
                                                   call.series(0), out));
}

// PPART(N): N bars, a constant.
void pastPart(FunctionCall& call) {
    double* out = resultBuffer(call);
    if (!out || !call.isConstant(0)) return library::returnNoValue(call);
    call.returnWork(call.costDistribution().pastPart(*call.data().barSet, call.securityInfo().shareCapital,
                                                     library::periodOf(call.constant(0)), out));
}

// LWINNER(N,X) and PWINNER(N,X): N bars, a constant; X prices.
template <int (CostDistribution::*Reading)(const CostDistribution::Bars&, double, int, const CDataArray&, double*)>
void agedWinner(FunctionCall& call) {
    double* out = resultBuffer(call);
    if (!out || !call.isConstant(0)) return library::returnNoValue(call);
    CostDistribution& chips = call.costDistribution();
    call.returnWork((chips.*Reading)(*call.data().barSet, call.securityInfo().shareCapital,
                                     library::periodOf(call.constant(0)), call.series(1), out));
}

}  // namespace

void registerCostFunctions(FunctionRegistry& registry) {
    registry.add(kCost, cost);
    registry.add(kWinner, winner);
    registry.add(kPPart, pastPart);
    registry.add(kLWinner, agedWinner<&CostDistribution::recentWinner>);
    registry.add(kPWinner, agedWinner<&CostDistribution::pastWinner>);
}

}  // namespace formula
