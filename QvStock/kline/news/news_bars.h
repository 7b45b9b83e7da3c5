// What the news strip needs of the chart to place its markers: whether the security is an index
// (no news then) and the visible bars as trading days with the x of each bar's centre. The chart
// implements it; KDataNewsBars does so for a K-line data model with the candle painter's bar
// geometry.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "kline/model/k_data.h"

class NewsBarSource {
public:
    struct Bar {
        int day;  // yyyymmdd, local calendar
        int x;    // centre, whole pixels in the strip's coordinates
    };

    virtual ~NewsBarSource() = default;

    virtual bool isIndex() const = 0;
    // The visible bars, oldest first, for a strip of that width; false when there is nothing to
    // place markers over.
    virtual bool visibleBars(int width, std::vector<Bar>& out) = 0;
};

// The visible bars of a K-line model: none when its visible count is 0 or exceeds the bars its
// view wants; centres as the candles have them (bar width = width / (1.4 × (count + 2 at the
// newest bar)), gap 0.4 of that). The days of the bars are kept between calls and worked out
// again only for bars that are new since.
class KDataNewsBars : public NewsBarSource {
public:
    explicit KDataNewsBars(const CK_Data& model) : model(model) {}

    bool isIndex() const override;
    bool visibleBars(int width, std::vector<Bar>& out) override;

    // The local calendar day (yyyymmdd) of a bar time in seconds.
    static int dayOf(std::int64_t seconds);

private:
    int cachedDay(std::int64_t seconds);

    const CK_Data& model;
    std::int64_t lastTime = std::numeric_limits<std::int64_t>::min();
    int lastDay = 0;
    std::vector<std::pair<std::int64_t, int>> days;  // sorted by time
};
