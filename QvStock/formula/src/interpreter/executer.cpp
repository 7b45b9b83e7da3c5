#include "formula/executer.h"

#include "formula/draw.h"
#include "formula/errors.h"
#include "line_style.h"

#include <utility>

namespace formula {

CFormulaExecuter::CFormulaExecuter() : runner_(std::make_shared<CFormulaRunner>()) { runner_->setListener(this); }

CFormulaExecuter::~CFormulaExecuter() { runner_->setListener(nullptr); }

void CFormulaExecuter::exchangeRunner(std::shared_ptr<CFormulaRunner>& other) {
    if (!other) {
        other = std::make_shared<CFormulaRunner>();
        other->setAwaitingPushes(runner_->awaitingPushes());
    }
    runner_->setListener(nullptr);
    runner_.swap(other);
    runner_->setListener(this);
}

int CFormulaExecuter::execute(const std::shared_ptr<CFormula>& formula, const std::string& code, int period,
                              int option) {
    if (!formula || code.empty()) {
        lastError_ = kErrRun;
        return -1;
    }
    runner_->setSecurity(code, period, option);
    lastError_ = runner_->run(formula);
    if (lastError_ != 0) return -1;

    const CResults& records = formula->lineRecords();
    // A trading system's lines carry their signal kind in the thickness; the chart draws
    // the signals by it.
    const bool keepSignalCodes = formula->getType() == kTraderType;
    delivered_.clear();
    std::size_t i = 0;
    for (FormulaResult output : runner_->results()) {
        const FormulaLine* style = i < records.size() ? records.at(i).line.get() : nullptr;
        if (style) {
            if (output.kind != 0) {
                output.line.reset();
                if (output.draw) copyLineStyle(*style, *output.draw);
            } else {
                output.draw.reset();
                if (output.line) {
                    const float signalCode = output.line->thickness;
                    copyLineStyle(*style, *output.line);
                    if (keepSignalCodes) output.line->thickness = signalCode;
                }
            }
        }
        delivered_.append(std::move(output));
        ++i;
    }
    onResults(formula, code, delivered_);
    // The list keeps its room for the next run, not the outputs (the callee's last ones, when
    // it took these in their place).
    delivered_.clear();
    return -1;
}

}  // namespace formula
