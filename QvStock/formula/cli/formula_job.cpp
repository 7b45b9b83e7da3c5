/*
 * Compiles a formula from UTF-8 text and runs it over bars in memory, acting as the engine's data
 * source and result receiver. run points sink_ at the caller's vector and calls execute; getKData
 * supplies the bars and onResults fills the vector. Text is converted to GBK on the way in and
 * back to UTF-8 on the way out.
 */
#include "formula_job.h"

#include "formula/errors.h"
#include "formula/gbk_text.h"

#include <cfloat>

namespace formula {
namespace {

constexpr const char* kJobCode = "SH000000";

}  // namespace

std::shared_ptr<CFormula> compileFormulaText(const std::string& sourceUtf8, std::int32_t type,
                                             const std::vector<std::pair<std::string, double>>& params,
                                             CompileFailure& failure) {
    std::shared_ptr<CFormula> formula = makeFormula(type);
    if (!formula) {
        failure = {kErrSyntax, 0, 0, "unknown formula kind"};
        return nullptr;
    }
    formula->setName("QVFORMULA");
    formula->setSource(utf8ToGbk(sourceUtf8));
    for (const auto& [name, value] : params) {
        FormulaParam p;
        p.name = utf8ToGbk(name);
        p.defaultValue = static_cast<float>(value);
        // The limits span the whole float range. FLT_MIN would not do as the lower one, being the
        // smallest positive normal value.
        p.minValue = -FLT_MAX;
        p.maxValue = FLT_MAX;
        p.step = 1.0f;
        formula->params().push_back(p);
    }
    int column = 0;
    int reserved = 0;
    int line = 0;
    const int code = formula->compile(column, reserved, line);
    if (code != 0) {
        failure = {code, line + 1, column + 1, formulaErrorText(code)};
        return nullptr;
    }
    return formula;
}

FormulaJob::FormulaJob(BarSequence bars, int period) : bars_(std::move(bars)), period_(period) {}

bool FormulaJob::run(const std::shared_ptr<CFormula>& formula, std::vector<JobOutput>& outputs, int& errorCode) {
    outputs.clear();
    sink_ = &outputs;
    execute(formula, kJobCode, period_, 0);
    // Reset so that no pointer to the caller's vector remains after the run; onResults ignores
    // results while it is null.
    sink_ = nullptr;
    errorCode = lastError();
    return errorCode == 0;
}

int FormulaJob::getKData(const std::string&, int, int, BarSequence& out) {
    // The requested code and period are ignored. The bars are copied, not moved, so the same job
    // can run again.
    out = bars_;
    return static_cast<int>(out.size());
}

void FormulaJob::onResults(const std::shared_ptr<CFormula>&, const std::string&, CResults& results) {
    if (!sink_) return;
    for (const FormulaResult& r : results) {
        // Results without a line are left out, so outputs may be fewer than results. The data is
        // shared with the result, not copied.
        if (!r.line) continue;
        sink_->push_back({gbkToUtf8(r.line->name), r.line->data});
    }
}

}  // namespace formula
