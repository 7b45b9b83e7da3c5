// A chart for the drawing tools' tests: a fixed run of daily bars laid out in slots of 10
// pixels (8-pixel candles, 2-pixel gaps) from x = 0, prices linear from 13 at the top to 9 at
// y = 400. It answers a line manager's five conversion signals as the chart's price pane does.
#pragma once

#include <cmath>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "drawing/line_manager.h"

struct TestBar {
    std::int64_t time;
    double open, high, low, close;
};

class TestChart {
public:
    static constexpr float candle = 8.0f;
    static constexpr float gap = 2.0f;
    static constexpr float step = candle + gap;
    static constexpr float height = 400.0f;
    static constexpr double top = 13.0;
    static constexpr double bottom = 9.0;
    static constexpr std::int64_t firstTime = 1700000000;
    static constexpr std::int64_t day = 86400;

    // Bar i opens at 10 + 0.1 i and closes 0.2 higher, so the closes lie on one straight line. The
    // default 20 bars span 9.5 (the first low) to 12.4 (the last high), inside the pane's 9 to 13;
    // a count above 26 would put highs over the top.
    explicit TestChart(int count = 20) {
        for (int i = 0; i < count; ++i) {
            const double base = 10.0 + 0.1 * i;
            bars.push_back({firstTime + day * i, base, base + 0.5, base - 0.5, base + 0.2});
        }
    }

    // The handlers capture this chart by pointer, so it must stay alive and in place while the
    // manager can emit. They read bars at the time of the call, which lets a test change a bar
    // after connecting and see it at the next request.
    void connect(CLine_Manager& manager) {
        manager.positionSignal.connect([this](KeyPoint* k) { place(k); });
        manager.barLocateSignal.connect([this](KeyPoint* k) { locate(k); });
        manager.resolveSignal.connect([this](KeyPoint* k, bool snap) { resolve(k, snap); });
        manager.barMetricsSignal.connect([](float& s, float& g) {
            s = step;
            g = gap;
        });
        manager.barsBetweenSignal.connect(
            [this](juce::Point<float>& a, juce::Point<float>& b, std::vector<CandleRecord>& out) { between(a, b, out); });
    }

    static float centre(int slot) { return candle / 2 + static_cast<float>(slot) * step; }
    static float yOf(double price) { return static_cast<float>((top - price) / (top - bottom) * height); }
    static double priceAt(float y) { return top - static_cast<double>(y) / height * (top - bottom); }
    // A slot includes the gap after its candle: slot 2 covers x 20 up to 30 and has its centre at
    // 24. Rounding down, not towards zero, makes x = -3 slot -1, which the callers take as left of
    // the pane.
    static int slotAt(float x) { return static_cast<int>(std::floor(x / step)); }
    int count() const { return static_cast<int>(bars.size()); }

    CandleRecord record(int i) const {
        const auto& b = bars[static_cast<std::size_t>(i)];
        CandleRecord r;
        r.open = b.open;
        r.close = b.close;
        const float x = centre(i);
        r.points[CandleRecord::openPoint] = {x, yOf(b.open)};
        r.points[CandleRecord::highPoint] = {x, yOf(b.high)};
        r.points[CandleRecord::lowPoint] = {x, yOf(b.low)};
        r.points[CandleRecord::closePoint] = {x, yOf(b.close)};
        return r;
    }

    void place(KeyPoint* k) const {
        // A key point whose time matches no bar stays at this far-off position. Otherwise the
        // offset counts slots on from the matching bar: the last of 20 bars with offset 6 gives
        // slot 25, x 254.
        k->position = {-FLT_MAX, -FLT_MAX};
        for (int i = 0; i < count(); ++i)
            if (bars[static_cast<std::size_t>(i)].time == k->Time)
                k->position = {centre(i + k->Offset), yOf(k->Price)};
    }

    // Fills price, time and offset from the position; the slot, -1 when none.
    int fill(KeyPoint* k) const {
        // Left of the pane it returns before writing, so the key point keeps its former price,
        // time and offset.
        const int slot = slotAt(k->position.x);
        if (slot < 0)
            return -1;
        k->Price = priceAt(k->position.y);
        if (slot < count()) {
            k->Offset = 0;
            k->Time = bars[static_cast<std::size_t>(slot)].time;
        } else {
            // Right of the data a point is tied to the last bar plus a distance: with 20 bars,
            // slot 20 gets offset 1 and slot 25 offset 6, which place() turns back into the same
            // slots. This needs at least one bar.
            k->Offset = slot - count() + 1;
            k->Time = bars.back().time;
        }
        return slot;
    }

    void locate(KeyPoint* k) const {
        const int slot = fill(k);
        // Moves x alone, and no further than the last bar, while fill() has already stored the
        // true offset. A pointer in slot 25 ends at x 194 with offset 6.
        if (slot >= 0)
            k->position.x = centre(std::min(slot, count() - 1));
    }

    void resolve(KeyPoint* k, bool snap) const {
        const int slot = fill(k);
        if (slot < 0)
            return;
        // Unlike locate(), this keeps a slot beyond the last bar. Centring x before the snap also
        // means the distances below are purely vertical, wherever in the slot the pointer was.
        k->position = {centre(slot), yOf(k->Price)};
        if (!snap || slot >= count())
            return;
        const auto r = record(slot);
        const auto& b = bars[static_cast<std::size_t>(slot)];
        // Read with the same index as the record's points, so the order here must match the values
        // of openPoint, highPoint, lowPoint and closePoint.
        const double prices[] = {b.open, b.high, b.low, b.close};
        int best = -1;
        float bestDistance = static_cast<float>(k->pickRadius);
        for (int p = 0; p < 4; ++p) {
            const float d = k->position.getDistanceFrom(r.points[p]);
            // The limit starts at the pick radius and shrinks with each match, so the nearest
            // price wins. On equal distances the later one is taken, for instance the close over
            // the open.
            if (d <= bestDistance) {
                best = p;
                bestDistance = d;
            }
        }
        if (best >= 0) {
            k->position = r.points[best];
            k->Price = prices[best];
        }
    }

    // Appends to out without clearing it. From x 24 to x 104 it adds bars 2 to 10; an end left of
    // the pane or a reversed pair adds nothing, and slots past the last bar are cut off.
    void between(juce::Point<float> a, juce::Point<float> b, std::vector<CandleRecord>& out) const {
        const int first = slotAt(a.x), last = slotAt(b.x);
        if (first < 0 || last < 0)
            return;
        for (int i = first; i <= last && i < count(); ++i)
            out.push_back(record(i));
    }

    std::vector<TestBar> bars;
};
