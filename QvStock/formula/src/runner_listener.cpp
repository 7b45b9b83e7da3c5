/*
 * Answers given when there is no data: a null bar set, the missing value, zero, and a security
 * record left unchanged.
 */
#include "formula/runner_listener.h"

#include "formula/series.h"

namespace formula {

BarSetPtr FormulaRunnerListener::getBarSet(const std::string&, int, int) { return nullptr; }

double FormulaRunnerListener::getRealtimeValue(const std::string&, int) { return kMissing; }

void FormulaRunnerListener::getSecurityInfo(const std::string&, FormulaSecurityInfo&) {}

double FormulaRunnerListener::getSysParam(int) { return 0; }

}  // namespace formula
