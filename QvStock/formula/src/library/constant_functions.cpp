// Constants of the run and small utilities: VOLUNIT, DRAWNULL, DATATYPE and the facts this
// client does not keep (0), UBOUND, LBOUND, SYSPARAM, COLORRGB; and the names that
// evaluate to no value (DATACOUNT, OPENINT, QT, the line styles called as functions).
#include "function_ids.h"
#include "library_support.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace formula::library {
namespace {

constexpr double kSharesPerLot = 100;
constexpr int kFirstSysParam = 1;
constexpr int kLastSysParam = 6;

void volUnit(FunctionCall& call) { call.returnValue(kSharesPerLot); }
void drawNull(FunctionCall& call) { call.returnValue(kDrawNothing); }
void dataType(FunctionCall& call) { call.returnValue(call.period()); }

// The number of elements of the series, and its first valid position counted from 1.
void upperBound(FunctionCall& call) { call.returnValue(call.series(0).count()); }
void lowerBound(FunctionCall& call) { call.returnValue(call.series(0).firstValid() + 1); }

void sysParam(FunctionCall& call) {
    const int index = std::clamp(roundToInt(call.constant(0)), kFirstSysParam, kLastSysParam);
    FormulaRunnerListener* listener = call.listener();
    call.returnValue(listener ? listener->getSysParam(index) : 0);
}

// A constant, or the value of a series at its last bar, truncated to an integer.
std::uint32_t colorComponent(FunctionCall& call, int i) {
    const double v = call.isSeries(i) ? call.series(i).lastValue() : call.constant(i);
    return static_cast<std::uint32_t>(truncToInt(v));
}

void colorRgb(FunctionCall& call) {
    const std::uint32_t rgb = (colorComponent(call, 0) << 16) | (colorComponent(call, 1) << 8) | colorComponent(call, 2);
    call.returnValue(static_cast<std::int32_t>(rgb));
}

}  // namespace

void registerConstantFunctions(FunctionRegistry& registry) {
    registry.add(kVolUnit, volUnit);
    registry.add(kDrawNull, drawNull);
    registry.add(kDataType, dataType);
    for (const std::uint32_t id : {kStkType, kMinDiff, kIsSplit, kDataTypeM, kPingPan, kKongPan}) registry.add(id, zeroValue);
    for (const std::uint32_t id : {kDataCount, kOpenInt, kQt}) registry.add(id, returnNoValue);
    for (std::uint32_t id = kStick; id <= kLineDashDot; ++id) registry.add(id, returnNoValue);
    registry.add(kUBound, upperBound);
    registry.add(kLBound, lowerBound);
    registry.add(kSysParam, sysParam);
    registry.add(kColorRgb, colorRgb);
}

}  // namespace formula::library
