// The algorithm window's seven gauges. Each keeps its code, its cursor time (0 until set) and what
// it derived from its last data (see gauge_series.h); setData replaces that wholly, setCursorTime
// only moves the cursor. Pictures come from "res/AlgorithmData/" under the current folder; a
// missing one is left out. Message thread only.
#pragma once

#include <cstdint>
#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "web/algorithm/algorithm_data.h"
#include "web/algorithm/gauge_series.h"

namespace Algorithm {

class Gauge : public juce::Component {
public:
    const juce::String& getCode() const noexcept { return code; }
    std::int64_t getCursorTime() const noexcept { return cursorTime; }
    virtual void setCursorTime(std::int64_t time) { cursorTime = time; }
    // The bar count of the data it holds, or its number of time points.
    virtual int entryCount() const = 0;

protected:
    // The gauges that write in black stand on white.
    void fillLight(juce::Graphics& g) const { g.fillAll(juce::Colours::white); }
    // "There is no data!" centred in the area.
    static void drawNoData(juce::Graphics& g, juce::Rectangle<int> area);

    juce::String code;
    std::int64_t cursorTime = 0;
};

// The security's bars with a cursor that follows the mouse; publishes the cursor and the visible
// range to the shared state.
class SimpleKlineView : public Gauge {
public:
    static constexpr int barWidth = 6, barGap = 2;

    explicit SimpleKlineView(SharedState& state) : state(state) {}
    void setData(const juce::String& newCode, const Bars& newBars);
    int entryCount() const override { return static_cast<int>(bars.size()); }
    int getCursorIndex() const noexcept { return cursorIndex; }
    // The visible bars at the current width.
    VisibleRange visibleRange() const { return visibleBars(entryCount(), getWidth(), barWidth + barGap); }

    void mouseMove(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

private:
    SharedState& state;
    Bars bars;
    int cursorIndex = 0;
};

class MarketBarometer : public Gauge {
public:
    static constexpr const char* supportedCode = "SH000001";

    void setData(const juce::String& newCode, const Bars& bars);
    void setCursorTime(std::int64_t time) override;
    int entryCount() const override { return static_cast<int>(series.size()); }
    // 1 to 3, 0 before data.
    int getLitLamp() const noexcept { return litLampNumber; }
    void paint(juce::Graphics&) override;

private:
    void selectLamp();

    std::map<std::int64_t, BarometerPoint> series;
    int litLampNumber = 0;
};

class MarketStrengthGauge : public Gauge {
public:
    static constexpr int dialWidth = 152, dialHeight = 76;

    void setData(const juce::String& newCode, const Bars& bars);
    int entryCount() const override { return static_cast<int>(series.values.size()); }
    void paint(juce::Graphics&) override;

private:
    StrengthSeries series;
};

class CapitalHistogram : public Gauge {
public:
    void setData(const juce::String& newCode, const DDXRecords& records);
    int entryCount() const override { return static_cast<int>(series.size()); }
    void paint(juce::Graphics&) override;

private:
    std::map<std::int64_t, CapitalSums> series;
};

class MarketControlDashboard : public Gauge {
public:
    void setData(const juce::String& newCode, const Bars& bars);
    int entryCount() const override { return static_cast<int>(series.size()); }
    void paint(juce::Graphics&) override;

private:
    std::map<std::int64_t, double> series;
};

class PositionController : public Gauge {
public:
    void setData(const juce::String& newCode, const Bars& bars);
    int entryCount() const override { return static_cast<int>(states.size()); }
    // 1 to 4 at the cursor, 0 without.
    int stateAtCursor() const;
    void paint(juce::Graphics&) override;

private:
    std::map<std::int64_t, int> states;
};

class MarketChip : public Gauge {
public:
    static constexpr int bucketCount = 150;

    explicit MarketChip(SharedState& state) : state(state) {}
    void setData(const juce::String& newCode, const Bars& newBars);
    int entryCount() const override { return static_cast<int>(bars.size()); }
    // The buckets at the cursor over the shared visible range.
    ChipBuckets currentBuckets() const;
    void paint(juce::Graphics&) override;

private:
    SharedState& state;
    Bars bars;
    std::map<std::int64_t, int> indexOfTime;
};

}  // namespace Algorithm
