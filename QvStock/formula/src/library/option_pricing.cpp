// Option pricing: OPTION, DELTA, GAMMA, THETA, VEGA, RHO and IMV price a European option and
// its sensitivities with the Black-Scholes model with a continuous dividend yield. The seven
// arguments are OPTION(O,T,P,X,I,V,D): the option type O (even a call, odd a put; 2 and above
// an option on a future), the days to expiry T, the underlying price P, the strike X, and the
// annual interest rate I, volatility V and dividend yield D in percent. IMV takes the option's
// price in place of V and gives the volatility, in percent, at which the model yields it.
#include "library_support.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace formula {
namespace {

using library::ArgView;

enum OptionFunctionId : std::uint32_t {
    kOption = 45106,
    kDelta = 45107,
    kGamma = 45108,
    kTheta = 45109,
    kVega = 45110,
    kRho = 45111,
    kImpliedVolatility = 45112,
    kOptionLastDay = 45125,
};

constexpr int kOptionArguments = 7;
constexpr double kDaysPerYear = 365;
// The first option type priced on a future (the underlying grows at the interest rate).
constexpr int kFutureOption = 2;

// The standard normal density and distribution function; the latter by the polynomial
// approximation 26.2.17 of Abramowitz and Stegun (error below 7.5e-8).
double density(double x) { return std::exp(-x * x / 2) / std::sqrt(6.28318530718); }

double distribution(double x) {
    const double k = 1 / (1 + 0.2316419 * std::fabs(x));
    const double poly =
        k * (0.31938153 + k * (-0.356563782 + k * (1.781477937 + k * (-1.821255978 + k * 1.330274429))));
    const double upper = 1 - density(std::fabs(x)) * poly;
    return x < 0 ? 1 - upper : upper;
}

// The model for one option; a volatility must be set before any reading. Valid only for
// t > 0, X > 0, P > 0 and a volatility above 0.
class BlackScholes {
public:
    BlackScholes(double type, double days, double price, double strike, double rate, double dividend) {
        const int o = library::truncToInt(type);
        put_ = o % 2 != 0;
        t_ = (std::trunc(days) + 1) / kDaysPerYear;
        rate_ = rate / 100;
        strike_ = strike;
        dividend_ = dividend > FLT_MIN;
        if (o < kFutureOption) {
            price_ = price;
            yield_ = dividend / 100;
        } else {
            price_ = price * std::exp(rate_ * t_);
            yield_ = rate_;
        }
        q_ = dividend_ ? std::exp(-yield_ * t_) : 1;
        discount_ = std::exp(-rate_ * t_);
    }

    // sigma is a fraction, not percent.
    void setVolatility(double sigma) {
        sigma_ = sigma;
        const double spread = sigma * std::sqrt(t_);
        d1_ = (std::log(price_ / strike_) + (sigma * sigma / 2 + rate_ - yield_) * t_) / spread;
        d2_ = d1_ - spread;
    }

    double value() const {
        const double call = price_ * distribution(d1_) * q_ - strike_ * discount_ * distribution(d2_);
        const double put = strike_ * discount_ * distribution(-d2_) - price_ * distribution(-d1_) * q_;
        return std::max(0.0, put_ ? put : call);
    }
    double delta() const { return (put_ ? distribution(d1_) - 1 : distribution(d1_)) * q_; }
    double gamma() const { return density(d1_) / (price_ * sigma_ * std::sqrt(t_)) * q_; }
    double theta() const {
        const double decay = -density(d1_) * price_ * sigma_ / (2 * std::sqrt(t_)) * q_;
        const double sign = put_ ? -1 : 1;
        const double interest = strike_ * rate_ * discount_ * distribution(sign * d2_);
        const double yield = dividend_ ? price_ * yield_ * distribution(sign * d1_) * q_ : 0;
        return (decay - sign * interest + sign * yield) / kDaysPerYear;
    }
    // The change of the value per unit of volatility.
    double sensitivity() const { return std::sqrt(t_) * price_ * density(d1_) * q_; }
    double vega() const { return sensitivity() / 90; }
    double rho() const {
        return put_ ? -t_ * strike_ * discount_ * distribution(-d2_) / kDaysPerYear
                    : t_ * strike_ * discount_ * distribution(d2_) / kDaysPerYear;
    }

    // The volatility (a fraction) at which the value is target, by Newton steps kept inside a
    // shrinking bracket, bisecting when a step leaves it; the missing value when no volatility
    // in the bracket reaches target.
    double impliedVolatility(double target) {
        double low = kLowestVolatility;
        double high = kHighestVolatility;
        setVolatility(low);
        if (target < value()) return kMissing;
        setVolatility(high);
        if (target > value()) return kMissing;
        double sigma = std::clamp(kFirstGuess, low, high);
        for (int step = 0; step < kMaxSteps && high - low > kVolatilityTolerance; ++step) {
            setVolatility(sigma);
            const double miss = value() - target;
            if (std::fabs(miss) <= kValueTolerance * std::max(1.0, target)) break;
            (miss > 0 ? high : low) = sigma;
            const double next = sigma - miss / sensitivity();
            sigma = next > low && next < high ? next : (low + high) / 2;
        }
        return sigma;
    }

private:
    static constexpr double kLowestVolatility = 1e-6;
    static constexpr double kHighestVolatility = 20;
    static constexpr double kFirstGuess = 0.3;
    static constexpr double kVolatilityTolerance = 1e-13;
    static constexpr double kValueTolerance = 1e-12;
    static constexpr int kMaxSteps = 200;

    bool put_ = false;
    bool dividend_ = false;
    double t_ = 0;
    double rate_ = 0;
    double yield_ = 0;
    double price_ = 0;
    double strike_ = 0;
    double q_ = 1;
    double discount_ = 1;
    double sigma_ = 0;
    double d1_ = 0;
    double d2_ = 0;
};

using Arguments = std::array<double, kOptionArguments>;

// One evaluation of function id over the seven arguments.
double evaluate(std::uint32_t id, const Arguments& a) {
    const double days = a[1], price = a[2], strike = a[3], volatility = a[5];
    if (volatility <= FLT_MIN || price <= FLT_MIN) return FLT_MIN;
    // No time left or no strike: the model has no value.
    if (days <= -1 || strike <= 0) return kMissing;
    BlackScholes model(a[0], days, price, strike, a[4], a[6]);
    if (id == kImpliedVolatility) {
        const double sigma = model.impliedVolatility(volatility);
        return sigma == kMissing ? kMissing : sigma * 100;
    }
    model.setVolatility(volatility / 100);
    switch (id) {
        case kOption: return model.value();
        case kDelta: return model.delta();
        case kGamma: return model.gamma();
        case kTheta: return model.theta();
        case kVega: return model.vega();
        default: return model.rho();  // kRho
    }
}

// A single value when every argument is a constant, else a series from the bar where every
// series argument is valid.
void optionFunction(FunctionCall& call) {
    if (call.argumentCount() != kOptionArguments) return library::returnNoValue(call);
    Arguments a{};
    if (call.allConstant()) {
        for (int k = 0; k < kOptionArguments; ++k) a[k] = call.constant(k);
        return call.returnValue(evaluate(call.id(), a));
    }
    const library::SeriesCall sc(call);
    const int c = sc.bars();
    std::array<ArgView, kOptionArguments> args{
        sc.arg(0), sc.arg(1), sc.arg(2), sc.arg(3), sc.arg(4), sc.arg(5), sc.arg(6)};
    int first = 0;
    for (const ArgView& arg : args) {
        if (!arg.valid()) return library::returnNoValue(call);
        first = std::max(first, arg.first());
    }
    double* y = sc.out();
    for (int i = first; i < c; ++i) {
        for (int k = 0; k < kOptionArguments; ++k) a[k] = args[k][i];
        y[i] = evaluate(call.id(), a);
    }
    sc.finish(first);
}

}  // namespace

void registerOptionFunctions(FunctionRegistry& registry) {
    for (const std::uint32_t id : {kOption, kDelta, kGamma, kTheta, kVega, kRho, kImpliedVolatility})
        registry.add(id, optionFunction);
    // The expiry day of an option code is not among the facts of a run.
    registry.add(kOptionLastDay, library::returnNoValue);
}

}  // namespace formula
