/*
 * Computes one moving average of the minute price per entry of params, so the list decides how
 * many lines there are and what they are called.
 */
#include "minute/indicators/minute_indicators.h"
#include "minute/indicators/series_ops.h"

#include <cstdint>
#include <string>

namespace minute {
namespace {

// One colour per default parameter, opaque.
constexpr std::uint32_t lineColours[] = {0xFF00F689u, 0xFFFF00FFu, 0xFFFFFF00u, 0xFFF8F8F8u, 0xFFF8F8F8u, 0xFFFBFBFBu};
constexpr std::size_t colourCount = sizeof(lineColours) / sizeof(lineColours[0]);

}  // namespace

MA::MA() { params = defaultParams(); }

const std::vector<std::int32_t>& MA::defaultParams() const {
    static const std::vector<std::int32_t> defaults{5, 10, 20, 60, 120, 250};
    return defaults;
}

const QvFormula::Lines* MA::compute() {
    startRun();
    const auto close = column(&_KLINEDATA::ChengJiaoJia);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // Entries past the sixth have no colour in the table, and the drawing pane picks one for
        // them.
        const auto colour = i < colourCount ? static_cast<std::int32_t>(lineColours[i]) : QvFormulaLine::noColour;
        // The name carries the window, so 5 gives "MA5"; a repeated parameter gives two lines of
        // the same name.
        addLine("MA" + std::to_string(params[i]), series::movingAverage(close, params[i]), QvFormulaLine::curve, colour);
    }
    return &getLines();
}

}  // namespace minute
