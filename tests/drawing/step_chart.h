// A chart of bars at every slot with the bar step of the test's choosing, answering a single
// drawn object's signals as the price pane does: slot i holds the candle centred at
// firstCentre + i * step (candles 0.8 step wide, the gap right of them), bar times a day apart
// from slot 0, prices linear from 20 at y 0 to 10 at y 400. With step 0 it is a chart with no
// bars loaded: it reports the step 0 and resolves and places nothing.
#pragma once

#include <cmath>
#include <vector>

#include "drawing/line.h"
#include "drawing_test_support.h"

struct StepChart {
    static constexpr std::int64_t firstTime = 1700000000;
    static constexpr std::int64_t day = 86400;

    float step = 10.0f;
    float firstCentre = 0.0f;

    float candle() const { return step * 0.8f; }
    float centre(int slot) const { return firstCentre + static_cast<float>(slot) * step; }
    int slotAt(float x) const { return static_cast<int>(std::floor((x - firstCentre + candle() / 2) / step)); }
    static float yOf(double price) { return static_cast<float>((20.0 - price) / 10.0 * 400.0); }
    static double priceAt(float y) { return 20.0 - static_cast<double>(y) / 400.0 * 10.0; }

    void connect(CLine& line) {
        line.resolveSignal.connect([this](KeyPoint* k, bool) { resolve(*k); });
        line.positionSignal.connect([this](KeyPoint* k) { place(*k); });
        line.barMetricsSignal.connect([this](float& s, float& gap) {
            s = step;
            gap = step - candle();
        });
    }

    void resolve(KeyPoint& k) const {
        if (step <= 0)
            return;
        const int slot = slotAt(k.position.x);
        k.Price = priceAt(k.position.y);
        k.Time = firstTime + day * slot;
        k.Offset = 0;
        k.position = {centre(slot), yOf(k.Price)};
    }

    void place(KeyPoint& k) const {
        k.position = {-FLT_MAX, -FLT_MAX};
        if (step <= 0)
            return;
        const auto slot = static_cast<int>((k.Time - firstTime) / day) + k.Offset;
        k.position = {centre(slot), yOf(k.Price)};
    }
};

namespace drawing_test {

// The tool of the id on the chart, width x 400, not on screen.
inline std::shared_ptr<CLine> toolOn(StepChart& chart, int id, int width = 400) {
    auto line = line_factory::make(id);
    line->setBounds(0, 0, width, 400);
    chart.connect(*line);
    return line;
}

}  // namespace drawing_test
