// The eleven built-in minute indicators, one implementation file each (ma.cpp, boll.cpp, ...).
// C below is the price of the minute; P1, P2, P3 the parameters.
#pragma once

#include "minute/indicators/qv_formula.h"

namespace minute {

// Declares an indicator class. Its constructor copies the default parameters into `params` when
// the class uses parameters (VOL and CJE have defaults they do not use and leave `params` empty).
#define QV_MINUTE_INDICATOR(Name)                                                   \
    class Name : public QvFormula {                                                 \
    public:                                                                         \
        Name();                                                                     \
        const Lines* compute() override;                                            \
        const std::vector<std::int32_t>& defaultParams() const override;            \
    };

// MA<N> = mean of C over N minutes, one line per parameter (5, 10, 20, 60, 120, 250).
QV_MINUTE_INDICATOR(MA)
// MID = mean of C over N; UPPER and LOWER = MID +- K x sample deviation of C over N (20, 2).
QV_MINUTE_INDICATOR(BOLL)
// Volume in trading units of 100 shares, as volume bars.
QV_MINUTE_INDICATOR(VOL)
// DIFF = EMA(C, P1) - EMA(C, P2); DEA = EMA(DIFF, P3); MACD = 2 (DIFF - DEA) as sticks (12, 26, 9).
QV_MINUTE_INDICATOR(MACD)
// DDA = MA(C, P1) - MA(C, P2); AMA = MA(DDA, P3) (10, 50, 10).
QV_MINUTE_INDICATOR(DMA)
// RSI1..3 = 100 x SMA(rise, N, 1) / SMA(|change|, N, 1) for N = P1, P2, P3 (6, 12, 24).
QV_MINUTE_INDICATOR(RSI)
// BIAS1..3 = 100 x (C - MA(C, N)) / MA(C, N) for N = P1, P2, P3 (6, 12, 24).
QV_MINUTE_INDICATOR(BIAS)
// Traded amount, as volume bars.
QV_MINUTE_INDICATOR(CJE)
// The day's average price so far, the leading indicator of an index and its long-short line (as
// sticks): columns of the bars.
QV_MINUTE_INDICATOR(AVERAGE)
QV_MINUTE_INDICATOR(LINGXIAN)
QV_MINUTE_INDICATOR(DKX)

#undef QV_MINUTE_INDICATOR

}  // namespace minute
