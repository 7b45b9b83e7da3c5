/*
 * Supplies what the indicators share, and creates them by name. A compute() calls startRun first,
 * reads bar fields with column, and stores each result with addLine. Times and columns both walk
 * the same bars in order, which keeps their indexes matched as long as the bars stay unchanged
 * during the run.
 */
#include "minute/indicators/qv_formula.h"

#include "minute/indicators/minute_indicators.h"

#include <utility>

void QvFormula::startRun() {
    // Clearing drops only this object's shares of the lines; a line still held elsewhere lives on.
    lines.clear();
    times.clear();
    times.reserve(bars.size());
    for (const _KLINEDATA& bar : bars) times.push_back(bar.ShiJian);
}

std::vector<double> QvFormula::column(double _KLINEDATA::*field) const {
    std::vector<double> values;
    values.reserve(bars.size());
    for (const _KLINEDATA& bar : bars) values.push_back(bar.*field);
    return values;
}

QvFormulaLine& QvFormula::addLine(std::string name, std::vector<double> values, std::int32_t type,
                                  std::int32_t colour) {
    auto line = std::make_shared<QvFormulaLine>();
    line->name = std::move(name);
    line->values = std::move(values);
    line->type = type;
    line->colour = colour;
    // The list holds pointers, so the returned reference survives later additions, up to the next
    // startRun unless the line is held elsewhere.
    lines.push_back(line);
    return *line;
}

std::int32_t QvFormula::param(std::size_t i) const { return i < params.size() ? params[i] : 0; }

namespace {

template <class Indicator>
std::shared_ptr<QvFormula> make() {
    return std::make_shared<Indicator>();
}

struct Maker {
    const char* name;
    std::shared_ptr<QvFormula> (*create)();
};

const Maker makers[] = {
    {"MA", make<minute::MA>},         {"BOLL", make<minute::BOLL>},         {"VOL", make<minute::VOL>},
    {"MACD", make<minute::MACD>},     {"DMA", make<minute::DMA>},           {"RSI", make<minute::RSI>},
    {"BIAS", make<minute::BIAS>},     {"CJE", make<minute::CJE>},           {"AVERAGE", make<minute::AVERAGE>},
    {"LINGXIAN", make<minute::LINGXIAN>}, {"DKX", make<minute::DKX>},
};

}  // namespace

std::shared_ptr<QvFormula> createQvFormula(std::string name) {
    // Each match creates a new indicator, so callers share no bars, params or lines.
    for (const Maker& maker : makers)
        if (name == maker.name) return maker.create();
    return nullptr;
}
