// What the indicator tests share: a JUCE session, the black skin in a folder of the test's own,
// and a chart's bars (through a stand-in data module) with an indicator's series data over them.
#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kline/indicator/formula_data.h"
#include "kline/indicator/legend.h"
#include "kline/model/history_data_mgr.h"
#include "support/loaded_model.h"
#include "support/system_store.h"
#include "test_support/juce_session.h"
#include "test_support/scratch_folder.h"

namespace kline_test {

inline const ::testing::Environment* const indicatorSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

class IndicatorTest : public SkinnedFolderTest {
protected:
    IndicatorTest() : SkinnedFolderTest("qv_kline_indicator") {}
};

// An indicator's data that tells whether its last run computed only the bars a push changed.
struct WatchedFormulaData : CFormula_Data {
    using CFormula_Data::CFormula_Data;
    bool lastRunResumed() { return runner().lastRunResumed(); }
};

// The chart's bars with one indicator over them, of a security whose prices take `decimals`;
// other series come from a cache of the test's own.
struct Indicator {
    Indicator(const BarRun& run, int count, int decimals = price_decimals::usual)
        : loaded(run, count, kline::kDayPeriod, decimals) {}

    void show(const formula::FormulaPtr& f) {
        data.setFormula(f);
        data.run();
    }
    // A pushed bar, handed over, then the formula run again.
    void push(const _KLINEDATA& bar) {
        loaded.push({bar});
        data.run();
    }

    LoadedModel loaded;
    CK_HistoryDataMgr history{loaded.service};
    WatchedFormulaData data{&loaded.model, &history};
};

// n bars of SH600000 with all four prices at `price`, volume 1000 shares.
inline BarRun flatBars(int n, double price = 10) {
    BarRun run;
    for (int i = 0; i < n; ++i) {
        run.push_back(priced(i + 1, price, price, price, price));
        run.back().ChengJiaoLiang = 1000;
    }
    return run;
}

// n bars of SH600000 wandering from 10 (never below 1), high and low 0.2 beyond open and close,
// volumes from 1000 shares, 10 more each bar.
inline BarRun wanderingBars(std::mt19937& random, int n) {
    BarRun run;
    double close = 10;
    for (int i = 0; i < n; ++i) {
        const double open = close;
        close = std::max(1.0, close + std::uniform_real_distribution<double>(-0.5, 0.5)(random));
        run.push_back(priced(i + 1, open, std::max(open, close) + 0.2, std::min(open, close) - 0.2, close));
        run.back().ChengJiaoLiang = 1000 + 10 * i;
    }
    return run;
}

// A sub-pane legend's items, left to right: the indicator's name, then its values.
inline std::vector<const juce::Component*> legendItems(const CLegend& legend) {
    std::vector<const juce::Component*> items{&legend.getIndicatorLabel()};
    for (int i = 0; i < legend.getValueLabelCount(); ++i)
        items.push_back(&legend.getValueLabel(i));
    return items;
}

}  // namespace kline_test
