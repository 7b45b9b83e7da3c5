/*
 * Caches the colours of one outputs run, dropped when the run number differs, and fills them in
 * order up to k, which must not be negative.
 */
#include "kline/indicator/output_colours.h"

#include "kline/indicator/formula_data.h"
#include "kline/indicator/legend_text.h"

double OutputColours::of(const CFormula_Data& data, int k) {
    if (data.getOutputsRunNumber() != outputsRun) {
        colours.clear();
        outputsRun = data.getOutputsRunNumber();
    }
    while (static_cast<int>(colours.size()) <= k)
        colours.push_back(data.getOutputValue(static_cast<int>(colours.size()), 0, kline::outputColourField()));
    return colours[static_cast<std::size_t>(k)];
}
