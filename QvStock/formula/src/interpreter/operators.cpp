/*
 * Applies one binary operator of the stack machine to two stack slots and leaves the result in the
 * left one; the right slot is scratch afterwards, as its array may be overwritten or swapped away.
 * applyOperator sends text pairs to texts and numeric pairs to numeric, which splits them into
 * number with number, series with number and series with series. Series work goes through
 * mapKernel, instantiated with the same functors that combine two plain numbers, so both give the
 * same arithmetic. operatorKernel hands out those kernels for callers that run the map themselves.
 */
#include "operators.h"

#include "library/map_kernels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace formula {

namespace {

// Absolute tolerance, not scaled to the operands: it decides equality, truth and what counts as a
// zero divisor alike.
constexpr double kEpsilon = 1e-6;

// Missing is recognised by exact equality with kMissing, so arithmetic has to pass the marker on
// unchanged instead of calculating with it.
bool eitherMissing(double a, double b) { return a == kMissing || b == kMissing; }

struct Add {
    double operator()(double a, double b) const { return eitherMissing(a, b) ? kMissing : a + b; }
};
struct Subtract {
    double operator()(double a, double b) const { return eitherMissing(a, b) ? kMissing : a - b; }
};
struct Multiply {
    double operator()(double a, double b) const { return eitherMissing(a, b) ? kMissing : a * b; }
};
// A divisor within kEpsilon of zero gives 0, not a missing value: 5 / 0.0000005 is 0, while 5 /
// 0.00001 is 500000.
struct Divide {
    double operator()(double a, double b) const {
        if (eitherMissing(a, b)) return kMissing;
        return std::fabs(b) <= kEpsilon ? 0.0 : a / b;
    }
};
// Unlike arithmetic, the comparisons and logic operators don't test for kMissing; it takes part as
// an ordinary number.
struct Equal {
    double operator()(double a, double b) const { return std::fabs(a - b) < kEpsilon ? 1.0 : 0.0; }
};
struct NotEqual {
    double operator()(double a, double b) const { return std::fabs(a - b) < kEpsilon ? 0.0 : 1.0; }
};
// The strict comparisons need a gap of about kEpsilon, so they agree with Equal: 1.0000005 against
// 1 is equal and greater-or-equal, but not greater.
struct Greater {
    double operator()(double a, double b) const { return a >= b + kEpsilon ? 1.0 : 0.0; }
};
struct GreaterEqual {
    double operator()(double a, double b) const { return a > b - kEpsilon ? 1.0 : 0.0; }
};
struct Less {
    double operator()(double a, double b) const { return a <= b - kEpsilon ? 1.0 : 0.0; }
};
struct LessEqual {
    double operator()(double a, double b) const { return a < b + kEpsilon ? 1.0 : 0.0; }
};
// An operand is true only above kEpsilon, so negative numbers count as false: -3 AND 1 gives 0.
struct And {
    double operator()(double a, double b) const { return a > kEpsilon && b > kEpsilon ? 1.0 : 0.0; }
};
struct Or {
    double operator()(double a, double b) const { return a > kEpsilon || b > kEpsilon ? 1.0 : 0.0; }
};

double truth(double v) { return v > kEpsilon ? 1.0 : 0.0; }

// Bars an array can be processed over: its count, bounded by the values it holds.
int barsOf(const CDataArray& a) { return std::min(a.count(), static_cast<int>(a.values().size())); }

void truthInPlace(CDataArray& a, int from, int to) {
    double* v = a.values().data();
    for (int i = from; i < to; ++i) v[i] = truth(v[i]);
}

// The values a series slot's operation reads, with the slot's own array ready to take the
// result: in place for a slot that holds its own series; a series read where it lies is read
// from there into the array, sized and valid as it is.
const double* writable(StackSlot& slot) {
    // The own array is already both source and target here, so the kernel then overwrites its
    // operands bar by bar.
    if (!slot.column) return slot.array.values().data();
    const CDataArray& from = *slot.column;
    // Dropping the column makes the slot's own array its series from now on; the column itself is
    // only read, so its other readers keep their values.
    slot.column = nullptr;
    slot.array.setSize(from.count());
    slot.array.setFirstValid(from.firstValid());
    return from.values().data();
}

template <class F>
void seriesWithNumber(const double* in, CDataArray& x, double r) {
    // Callers make sure the first valid bar is not negative, since it offsets the pointers. With
    // 100 bars and first valid bar 4, the kernel gets 96 values and bars 0 to 3 stay unwritten.
    const int from = x.firstValid();
    mapKernel<F>(in + from, 0, nullptr, r, x.values().data() + from, barsOf(x) - from);
}

template <class F>
void numberWithSeries(double l, const double* in, CDataArray& y) {
    const int from = y.firstValid();
    mapKernel<F>(nullptr, l, in + from, 0, y.values().data() + from, barsOf(y) - from);
}

template <class F>
void seriesWithSeries(const double* in, CDataArray& x, const CDataArray& y, int from) {
    const int n = std::min(barsOf(x), barsOf(y));
    mapKernel<F>(in + from, 0, y.values().data() + from, 0, x.values().data() + from, n - from);
}

// Two series. A series without valid values makes the result one without valid values;
// OR instead takes the truth values of the other operand, and over the bars where only one
// of two valid series holds values, that one's truth values.
template <class F>
void bothSeries(bool isOr, StackSlot& left, StackSlot& right) {
    // Both first valid bars are taken before writable changes the left slot.
    const int a = left.series().firstValid();
    const int b = right.series().firstValid();
    if (a < 0 || b < 0) {
        left.own();
        right.own();
        if (!isOr || (a < 0 && b < 0)) {
            left.array.setFirstValid(-1);
        } else if (a >= 0) {
            truthInPlace(left.array, a, barsOf(left.array));
        } else {
            truthInPlace(right.array, b, barsOf(right.array));
            // The result has to end up in the left slot, so the arrays change places.
            std::swap(left.array, right.array);
        }
        return;
    }
    // Both operands have values only from the later start. With starts 3 and 7 the kernel runs
    // from bar 7, and the result is valid from 7, or from 3 for OR.
    const int from = std::max(a, b);
    const double* leftValues = writable(left);
    const CDataArray& other = right.series();
    seriesWithSeries<F>(leftValues, left.array, other, from);
    if (isOr && a != b) {
        double* out = left.array.values().data();
        const double* in = a < b ? leftValues : other.values().data();
        const int lower = std::min(a, b);
        const int upper = std::min(from, barsOf(left.array));
        // The kernel wrote nothing below from, so these bars still hold the operand even when
        // leftValues is the output array itself. With starts 3 and 7, bars 3 to 6 get the left
        // series' truth values; the upper bound also keeps the writes inside the left array.
        for (int i = lower; i < upper; ++i) out[i] = truth(in[i]);
        left.array.setFirstValid(lower);
    } else {
        left.array.setFirstValid(from);
    }
}

// f is called only for two plain numbers; for series its type alone selects the kernel.
template <class F>
void numeric(F f, bool isOr, StackSlot& left, StackSlot& right) {
    const bool leftSeries = left.kind == kSeriesValue;
    const bool rightSeries = right.kind == kSeriesValue;
    if (!leftSeries && !rightSeries) {
        left.value = f(left.value, right.value);
        left.kind = kSingleValue;
        return;
    }
    if (leftSeries && !rightSeries) {
        if (left.series().firstValid() >= 0) {
            const double* in = writable(left);
            seriesWithNumber<F>(in, left.array, right.value);
        } else if (isOr) {
            // OR with a series that has no valid values collapses to a plain number, the truth of
            // the other operand. Other operators leave the left series without valid values.
            left.kind = kSingleValue;
            left.value = truth(right.value);
        }
        return;
    }
    if (!leftSeries) {
        if (right.series().firstValid() >= 0) {
            const double* in = writable(right);
            numberWithSeries<F>(left.value, in, right.array);
        } else if (isOr) {
            left.value = truth(left.value);
            left.kind = kSingleValue;
            return;
        }
        // When the right series has no valid values, writable was not called and the slot may
        // still read a column, so own must come before the swap takes its array.
        right.own();
        std::swap(left.array, right.array);
        left.kind = kSeriesValue;
        return;
    }
    bothSeries<F>(isOr, left, right);
}

void removeAll(std::string& text, const std::string& part) {
    // An empty part would be found at every position and erase nothing, so the loop would never
    // end.
    if (part.empty()) return;
    // The search goes on from the place of the erasure, so a match formed across the joint with
    // earlier text stays: removing "ab" from "aabb" leaves "ab".
    std::string::size_type at = 0;
    while ((at = text.find(part, at)) != std::string::npos) text.erase(at, part.size());
}

void texts(std::uint32_t op, StackSlot& left, const StackSlot& right) {
    if (op == kOpAdd) {
        left.text += right.text;
        return;
    }
    if (op == kOpSubtract) {
        removeAll(left.text, right.text);
        return;
    }
    const int c = left.text.compare(right.text);  // byte-wise, as unsigned bytes
    bool result;
    switch (op) {
        case kOpEqual: result = c == 0; break;
        case kOpNotEqual: result = c != 0; break;
        case kOpGreater: result = c > 0; break;
        case kOpGreaterEqual: result = c >= 0; break;
        case kOpLess: result = c < 0; break;
        case kOpLessEqual: result = c <= 0; break;
        // Operators with no meaning for texts leave the left text as it is.
        default: return;
    }
    left.kind = kSingleValue;
    left.value = result ? 1.0 : 0.0;
}

bool isNumeric(const StackSlot& s) { return s.isNumber() || s.kind == kSeriesValue; }

}  // namespace

// OR gets null: its result also covers bars where only one series is valid, which a single map
// over the common bars can't produce.
MapKernel operatorKernel(std::uint32_t op) {
    switch (op) {
        case kOpAdd: return mapKernel<Add>;
        case kOpSubtract: return mapKernel<Subtract>;
        case kOpMultiply: return mapKernel<Multiply>;
        case kOpDivide: return mapKernel<Divide>;
        case kOpEqual: return mapKernel<Equal>;
        case kOpNotEqual: return mapKernel<NotEqual>;
        case kOpGreater: return mapKernel<Greater>;
        case kOpGreaterEqual: return mapKernel<GreaterEqual>;
        case kOpLess: return mapKernel<Less>;
        case kOpLessEqual: return mapKernel<LessEqual>;
        case kOpAnd: return mapKernel<And>;
        default: return nullptr;
    }
}

// Relies on the operator codes forming two unbroken ranges; a code added inside either one also
// needs a case in applyOperator, or the left operand passes through unchanged.
bool isOperator(std::uint32_t code) {
    return (code >= kOpAdd && code <= kOpDivide) || (code >= kOpEqual && code <= kOpOr);
}

void applyOperator(std::uint32_t op, StackSlot& left, StackSlot& right) {
    if (left.kind == kTextValue && right.kind == kTextValue) {
        texts(op, left, right);
        return;
    }
    // A text paired with a number or a series leaves the left slot untouched.
    if (!isNumeric(left) || !isNumeric(right)) return;
    switch (op) {
        case kOpAdd: numeric(Add{}, false, left, right); break;
        case kOpSubtract: numeric(Subtract{}, false, left, right); break;
        case kOpMultiply: numeric(Multiply{}, false, left, right); break;
        case kOpDivide: numeric(Divide{}, false, left, right); break;
        case kOpEqual: numeric(Equal{}, false, left, right); break;
        case kOpNotEqual: numeric(NotEqual{}, false, left, right); break;
        case kOpGreater: numeric(Greater{}, false, left, right); break;
        case kOpGreaterEqual: numeric(GreaterEqual{}, false, left, right); break;
        case kOpLess: numeric(Less{}, false, left, right); break;
        case kOpLessEqual: numeric(LessEqual{}, false, left, right); break;
        case kOpAnd: numeric(And{}, false, left, right); break;
        // OR alone passes true, which turns on its handling of bars and series without valid
        // values.
        case kOpOr: numeric(Or{}, true, left, right); break;
        default: break;
    }
}

}  // namespace formula
