/*
 * Turns call arguments into integers, periods and per-bar views, and ends calls without a value.
 * ArgView and firstValidOf apply the same validity test and must change together, or their first
 * bars disagree.
 */
#include "library_support.h"

#include <climits>
#include <cstring>

namespace formula::library {

std::int64_t truncToInt64(double v) {
    constexpr double kLimit = 9.2e18;  // inside the int64 range, well above any time or date
    if (std::isnan(v)) return 0;
    if (v <= -kLimit) return static_cast<std::int64_t>(-kLimit);
    if (v >= kLimit) return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(v);
}

// The added 0.1 absorbs small shortfalls before truncation: 4.95 gives 5, while 4.8 still gives 4.
int periodOf(double n) { return truncToInt(n + static_cast<double>(0.1f)); }

int roundToInt(double v) { return truncToInt(std::round(v)); }

ArgView::ArgView(const CDataArray& series, int barCount) : values_(series.values().data()) {
    const int fv = series.firstValid();
    if (fv >= 0 && fv < barCount && series.count() >= barCount) first_ = fv;
}

ArgView::ArgView(FunctionCall& call, int i, int barCount) {
    const CallArgument& a = call.argument(i);
    if (a.kind == kSeriesValue) {
        *this = ArgView(call.series(i), barCount);
    } else {
        // With step 0 every bar index reads this one value, which stays in the call's argument and
        // must outlive the view.
        values_ = &a.value;
        step_ = 0;
        first_ = barCount > 0 ? 0 : -1;
    }
}

int firstValidOf(const FunctionCall& call, int i, int barCount) {
    const CallArgument& a = call.argument(i);
    if (a.kind != kSeriesValue) return barCount > 0 ? 0 : -1;
    return a.first >= 0 && a.first < barCount && a.count >= barCount ? a.first : -1;
}

SeriesCall::SeriesCall(FunctionCall& call)
    : call_(call), bars_(call.work().count()), out_(call.work().values().data()) {}

void returnNoValue(FunctionCall& call) { call.returnWork(-1); }

void zeroValue(FunctionCall& call) { call.returnValue(0); }

// A field filled to its last byte has no NUL, so size bounds the scan.
std::string fixedText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace formula::library
