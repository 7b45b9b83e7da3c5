// One formula run outside the program: a formula compiled from UTF-8 source and run over
// bars held in memory. Serves the command-line tool and the benchmarks.
#pragma once

#include "formula/bar_sequence.h"
#include "formula/executer.h"
#include "formula/formula.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace formula {

struct CompileFailure {
    int code = 0;
    int line = 0;    // 1-based
    int column = 0;  // 1-based
    std::string text;  // UTF-8
};

struct JobOutput {
    std::string name;  // UTF-8
    std::shared_ptr<const CDataArray> data;
};

// Compiles source (UTF-8) as a formula of the type with the given parameters (name and
// default value). Null with failure filled when it does not compile.
std::shared_ptr<CFormula> compileFormulaText(const std::string& sourceUtf8, std::int32_t type,
                                             const std::vector<std::pair<std::string, double>>& params,
                                             CompileFailure& failure);

// Runs formulas over a fixed set of bars.
class FormulaJob : private CFormulaExecuter {
public:
    FormulaJob(BarSequence bars, int period);

    // The line outputs of a run; false with the run's error code when it failed.
    bool run(const std::shared_ptr<CFormula>& formula, std::vector<JobOutput>& outputs, int& errorCode);

private:
    int getKData(const std::string& code, int period, int option, BarSequence& out) override;
    void onResults(const std::shared_ptr<CFormula>& formula, const std::string& code, CResults& results) override;

    BarSequence bars_;
    int period_;
    std::vector<JobOutput>* sink_ = nullptr;
};

}  // namespace formula
