// The algorithm window: seven gauges side by side, three on the market index and four on one
// security, fed from the K-line and capital-flow caches; the mouse over the K-line view moves a
// cursor that every other gauge follows.
//
// The window listens to the K-line cache (whose notices come on the data module's thread) and to
// the shared state; it posts itself each as a change and handles it on the message thread. A
// bars change takes new data where a cache holds more or other bars than a gauge shows,
// and the window repaints only when data or the cursor changed. Message thread, except the
// listener's notices from the cache.
#pragma once

#include <memory>

#include "frame/components/base_component.h"
#include "web/algorithm/algorithm_data.h"
#include "web/algorithm/gauges.h"

namespace Algorithm {

class AlgorithmWindow : public BaseComponent, private juce::Button::Listener, private AlgorithmDataListener {
public:
    // Listens to the K-line cache and the shared state until destroyed; the first bars change is
    // posted at once.
    AlgorithmWindow(const juce::String& name, std::shared_ptr<KLineCache> klines, std::shared_ptr<DDXDataCache> ddx);
    ~AlgorithmWindow() override;

    SimpleKlineView& getKlineView() noexcept { return klineView; }
    MarketBarometer& getBarometer() noexcept { return barometer; }
    MarketStrengthGauge& getStrength() noexcept { return strength; }
    CapitalHistogram& getHistogram() noexcept { return histogram; }
    MarketControlDashboard& getDashboard() noexcept { return dashboard; }
    PositionController& getPosition() noexcept { return position; }
    MarketChip& getChip() noexcept { return chip; }
    SharedState& getSharedState() noexcept { return *state; }

    void handleMessage(const juce::Message& message) override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    enum class Change { bars, cursorTime, visibleRange };

    void buttonClicked(juce::Button*) override {}
    void dataChanged() override;
    void stateChanged(int what) override;
    void handleChange(Change what);
    // True when a gauge took new data.
    bool takeNewData();

    std::shared_ptr<KLineCache> klines;
    std::shared_ptr<DDXDataCache> ddx;
    juce::SharedResourcePointer<SharedState> state;
    juce::String indexCode, securityCode;
    juce::Rectangle<int> frames[8];
    SimpleKlineView klineView{*state};
    MarketBarometer barometer;
    MarketStrengthGauge strength;
    CapitalHistogram histogram;
    MarketControlDashboard dashboard;
    PositionController position;
    MarketChip chip{*state};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlgorithmWindow)
};

}  // namespace Algorithm
