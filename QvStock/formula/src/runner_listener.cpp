#include "formula/runner_listener.h"

#include "formula/series.h"

namespace formula {

double FormulaRunnerListener::getRealtimeValue(const std::string&, int) { return kMissing; }

void FormulaRunnerListener::getSecurityInfo(const std::string&, FormulaSecurityInfo&) {}

double FormulaRunnerListener::getSysParam(int) { return 0; }

}  // namespace formula
