// What the K-line chart's benchmarks share: bars of a random walk and a stand-in for the data
// module that keeps the chart's receiver, so that a benchmark can hand it bars.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "formula/bar_set.h"
#include "formula/formula_store.h"
#include "formula/runner.h"
#include "kline/model/k_data.h"

namespace kline_bench {

// Daily bars of a random walk from 2020 on, oldest first.
inline BarRun randomWalk(int count) {
    std::mt19937 random(20240315);
    std::normal_distribution<double> move(0.0, 0.012);
    BarRun run(static_cast<std::size_t>(count));
    double close = 10.0;
    for (int i = 0; i < count; ++i) {
        _KLINEDATA& b = run[static_cast<std::size_t>(i)];
        b = _KLINEDATA();
        std::strcpy(b.Obj, "SH600000");
        b.ShiJian = 1577862000 + static_cast<std::int64_t>(i) * 86400;
        b.KaiPanJia = std::round(close * 100) / 100;
        close *= 1 + move(random);
        b.ShouPanJia = std::round(close * 100) / 100;
        b.ZuiGaoJia = std::max(b.KaiPanJia, b.ShouPanJia) + 0.05;
        b.ZuiDiJia = std::min(b.KaiPanJia, b.ShouPanJia) - 0.05;
        b.ChengJiaoLiang = 1000000 + i;
    }
    return run;
}

// Answers nothing and keeps the receiver, so that the bench can hand it bars.
class BenchService : public KLineService {
public:
    int lookUpSecurity(ObjInfo& out, const std::string&) override {
        out = ObjInfo();
        std::strcpy(out.Code, "SH600000");
        out.Decimal = 2;
        return 1;
    }
    int subscribe(const std::string&, int, int, const Receiver& r, int) override {
        receiver = r;
        return 2;
    }
    int requestPage(const std::string&, int, int, int, std::int64_t, const Receiver&) override { return 1; }
    void unsubscribe(int, const Receiver&) override {}
    Receiver receiver;
};

// The engine alone doing what one data change of a chart asks: a bar appended to the bar set the
// runners share, and every formula run over it. (Runs over an unchanged set would skip the copies
// of the price columns that every data change needs.)
inline void runFormulasOnAppendedBars(benchmark::State& state, const BarRun& bars,
                                      const std::vector<formula::FormulaPtr>& formulas) {
    formula::BarSetPtr set = formula::BarSet::fromRecords(bars.data(), bars.size());
    std::vector<std::unique_ptr<formula::CFormulaRunner>> runners;
    for (std::size_t i = 0; i < formulas.size(); ++i)
        runners.push_back(std::make_unique<formula::CFormulaRunner>());
    _KLINEDATA next = bars.back();
    for (auto _ : state) {
        next.ShiJian += 86400;
        set = set->append(next);
        for (std::size_t i = 0; i < runners.size(); ++i) {
            runners[i]->setBars(set);
            benchmark::DoNotOptimize(runners[i]->run(formulas[i]));
        }
    }
}

}  // namespace kline_bench
