// The news markers' tests share the news stand-in and a chart's visible bars of the test's
// choice.
#pragma once

#include <vector>

#include "kline/news/info_land_mine.h"
#include "panels/panel_fixture.h"
#include "support/fake_news.h"

namespace kline_test {

// Visible bars given by the test; an index when asked.
struct FixedBars : NewsBarSource {
    bool isIndex() const override { return index; }
    bool visibleBars(int, std::vector<Bar>& out) override {
        out = bars;
        return !out.empty();
    }
    bool index = false;
    std::vector<Bar> bars;
};

// The weekdays 2018-06-04 (Mon) to 2018-06-08 (Fri) and 2018-06-11 (Mon) at x 10, 30, 50 ...
inline std::vector<NewsBarSource::Bar> twoWeeks() {
    std::vector<NewsBarSource::Bar> out;
    int x = 10;
    for (int day : {20180604, 20180605, 20180606, 20180607, 20180608, 20180611}) {
        out.push_back({day, x});
        x += 20;
    }
    return out;
}

}  // namespace kline_test
