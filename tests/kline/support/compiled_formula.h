// Formulas compiled on the spot from a source text, for the indicator tests, pictures and
// benchmarks.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "formula/gbk_text.h"

namespace kline_test {

struct Param {
    const char* name;
    float value;
};

// A formula of the type compiled from a UTF-8 source; throws when it does not compile.
inline formula::FormulaPtr compiled(std::int32_t type, const std::string& name, const std::string& source,
                                    const std::vector<Param>& params = {}) {
    formula::FormulaPtr f(formula::makeFormula(type).release());
    f->setName(formula::utf8ToGbk(name));
    for (const auto& p : params) {
        formula::FormulaParam param;
        param.name = p.name;
        param.defaultValue = p.value;
        param.minValue = 0;
        param.maxValue = 10000;
        f->params().push_back(param);
    }
    f->setSource(formula::utf8ToGbk(source));
    int column = 0, reserved = 0, line = 0;
    if (const int error = f->compile(column, reserved, line); error != 0)
        throw std::runtime_error(name + " does not compile: error " + std::to_string(error) + " at line " +
                                 std::to_string(line) + " column " + std::to_string(column));
    return f;
}

}  // namespace kline_test
