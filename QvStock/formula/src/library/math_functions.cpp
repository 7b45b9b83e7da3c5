// Arithmetic and mathematical functions, bar by bar: the one-argument functions, NOT, RAND,
// and MAX, MIN, MOD, POW. With only constant arguments they give a constant.
#include "function_ids.h"
#include "library_support.h"
#include "resumable_kernels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace formula::library {
namespace {

// The largest exponent that POW applies with a constant exponent.
constexpr double kPowExponentCap = 10000;

double reverse(double x) { return -x; }
double absolute(double x) { return std::fabs(x); }
double sign(double x, double threshold) { return x > threshold ? 1 : (x < -threshold ? -1 : 0); }
double seriesSign(double x) { return sign(x, 5e-5); }
double constantSign(double x) { return sign(x, 1e-6); }
double logicalNot(double x) { return std::trunc(x) == 0 ? 1 : 0; }
double log10Of(double x) { return x < -DBL_MAX ? -100 : std::log10(x); }
double lnOf(double x) { return x < -DBL_MAX ? -100 : std::log(x); }
double expOf(double x) { return std::min(std::exp(x), DBL_MAX); }
double sqrtOf(double x) { return std::sqrt(std::max(0.0, x)); }
double sinOf(double x) { return std::sin(x); }
double cosOf(double x) { return std::cos(x); }
double tanOf(double x) { return std::tan(x); }
double atanOf(double x) { return std::atan(x); }
double asinOf(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }
double acosOf(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }
double ceilingOf(double x) { return std::ceil(x); }
double floorOf(double x) { return std::floor(x); }
double intPart(double x) { return std::trunc(x); }
double fracPart(double x) { return x - std::trunc(x); }
double roundOf(double x) { return std::round(x); }

// A constant 1 + rand() mod max(|round(x)|, 1); a series has no valid value.
void randomNumber(FunctionCall& fc) {
    if (!fc.allConstant()) return returnNoValue(fc);
    const long long range = std::max(std::llabs(static_cast<long long>(roundToInt(fc.constant(0)))), 1LL);
    fc.returnValue(static_cast<double>(1 + std::rand() % range));
}

double powCapped(double base, double exponent) { return std::min(std::pow(base, exponent), static_cast<double>(FLT_MAX)); }
// trunc(a) mod trunc(b) with the sign of a; 0 when trunc(b) is 0.
double remainderOf(double a, double b) {
    const double divisor = std::trunc(b);
    return divisor == 0 ? 0 : std::fmod(std::trunc(a), divisor);
}

enum class Binary { Max, Min, Mod, Pow };

template <Binary K>
double constantForm(double a, double b) {
    if constexpr (K == Binary::Max) return std::fmax(a, b);
    if constexpr (K == Binary::Min) return std::fmin(a, b);
    if constexpr (K == Binary::Mod) return remainderOf(a, b);
    return powCapped(a, std::min(b, kPowExponentCap));
}

// MAX and MIN of a series with a constant or with a series, bar by bar, as fmax and fmin give
// them (a not-a-number loses, b wins a tie, also between 0 and -0), written out so that the
// bars run in SIMD lanes.
template <Binary K>
struct Extreme {
    double operator()(double a, double b) const {
        const bool aWins = K == Binary::Max ? a > b : a < b;
        return aWins || b != b ? a : b;
    }
};

// MOD and POW of a series with a constant or with a series. A constant divisor of MOD is taken
// as a period (trunc(N + 0.1f)); a constant exponent of POW is capped.
template <Binary K>
void arithmetic(FunctionCall& fc) {
    const SeriesCall call(fc);
    const ArgView a = call.arg(0), b = call.arg(1);
    if (!a.valid() || !b.valid()) return returnNoValue(fc);
    const int c = call.bars();
    const int s = std::max(a.first(), b.first());
    double* y = call.out();
    const bool constantB = !call.isSeries(1);

    if constexpr (K == Binary::Mod) {
        const int n = periodOf(call.constant(1));
        if (constantB && n == 0) {
            std::fill(y, y + c, 0.0);
            return call.finish(s);
        }
        for (int i = s; i < c; ++i) y[i] = remainderOf(a[i], constantB ? n : b[i]);
    } else {
        const double cap = constantB ? kPowExponentCap : HUGE_VAL;
        for (int i = s; i < c; ++i) y[i] = powCapped(a[i], std::min(b[i], cap));
    }
    call.finish(s);
}

template <Binary K>
void binary(FunctionCall& fc) {
    if (fc.allConstant()) return fc.returnValue(constantForm<K>(fc.constant(0), fc.constant(1)));
    if constexpr (K == Binary::Max || K == Binary::Min) {
        const int c = fc.barCount();
        const int a = firstValidOf(fc, 0, c);
        const int b = firstValidOf(fc, 1, c);
        if (a < 0 || b < 0) return returnNoValue(fc);
        fc.returnMap(mapKernel<Extreme<K>>, 0, 1, std::max(a, b));
    } else {
        arithmetic<K>(fc);
    }
}

}  // namespace

MapKernel elementKernelOf(std::uint32_t id) {
    switch (id) {
        case kAbs: return unaryKernel<absolute>;
        case kMax: return mapKernel<Extreme<Binary::Max>>;
        case kMin: return mapKernel<Extreme<Binary::Min>>;
        default: return nullptr;
    }
}

void registerMathFunctions(FunctionRegistry& registry) {
    registry.add(kReverse, elementWise<reverse>);
    registry.add(kAbs, elementWise<absolute>);
    registry.add(kSgn, elementWise<seriesSign, constantSign>);
    registry.add(kNot, elementWise<logicalNot>);
    registry.add(kLog, elementWise<log10Of>);
    registry.add(kLn, elementWise<lnOf>);
    registry.add(kExp, elementWise<expOf>);
    registry.add(kSqrt, elementWise<sqrtOf>);
    registry.add(kSin, elementWise<sinOf>);
    registry.add(kCos, elementWise<cosOf>);
    registry.add(kTan, elementWise<tanOf>);
    registry.add(kAtan, elementWise<atanOf>);
    registry.add(kAsin, elementWise<asinOf>);
    registry.add(kAcos, elementWise<acosOf>);
    registry.add(kCeiling, elementWise<ceilingOf>);
    registry.add(kFloor, elementWise<floorOf>);
    registry.add(kIntPart, elementWise<intPart>);
    registry.add(kFracPart, elementWise<fracPart>);
    registry.add(kRound, elementWise<roundOf>);
    registry.add(kRand, randomNumber);
    registry.add(kMax, binary<Binary::Max>);
    registry.add(kMin, binary<Binary::Min>);
    registry.add(kMod, binary<Binary::Mod>);
    registry.add(kPow, binary<Binary::Pow>);
}

}  // namespace formula::library
