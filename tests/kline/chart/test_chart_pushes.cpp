// Pushed bars on the whole chart (MA over the candles, VOL and MACD beneath), taken as they come:
// after each push the candles with their grid, drawn and as records, and the legends are those of
// a chart made anew over the same bars.
#include <gtest/gtest.h>

#include "chart/chart_fixture.h"
#include "support/fresh_comparison.h"
#include "support/random_pushes.h"

namespace kline_test {
namespace {

// The value texts of the title row's legend and of every sub-pane's legend.
std::vector<juce::String> legendTexts(Qv_KChart& chart) {
    std::vector<juce::String> texts;
    for (int i = 0; i < chart.getLegend().getValueLabelCount(); ++i)
        texts.push_back(chart.getLegend().getValueLabel(i).getText());
    for (int p = 0; p < chart.getSubPaneCount(); ++p) {
        const auto& legend = *chart.getSubPane(p)->getLegend();
        for (int i = 0; i < legend.getValueLabelCount(); ++i)
            texts.push_back(legend.getValueLabel(i).getText());
    }
    return texts;
}

TEST_F(ChartTest, PushedBarsLeaveTheChartAsOneMadeAnew) {
    const auto properties = [](const char* archive) {
        return juce::JSON::parse(juce::String(R"({"MainChart": ["MA"], "SubChart": ["VOL", "MACD"], "ArchiveName": ")") +
                                 archive + "\"}");
    };
    const auto show = [this](Qv_KChart& chart, const BarRun& run) {
        chart.getPricePane().setDefaultCount(60);
        chart.setCode("SH600000");
        service->answer(service->last("subscribe").id, run, chart.getPeriodIndex());
        deliverPostedMessages();
    };
    RandomPushes pushes(715);
    auto chart = makeChart(properties("push_kept"));
    show(*chart, pushes.walk(120));
    // The candles and their grid as the pane draws them.
    const auto candles = [](Qv_KChart& c) {
        auto& view = c.getPricePane().getViewContext();
        return view.createComponentSnapshot(view.getLocalBounds(), false);
    };
    candles(*chart);
    for (int push = 0; push < 30; ++push) {
        service->answer(chart->getData().getSubscriptionId(), pushes.next(chart->getData().getBars().back()),
                        chart->getPeriodIndex());
        deliverPostedMessages();
        const juce::Image kept = candles(*chart);

        const auto& bars = chart->getData().getBars();
        auto fresh = makeChart(properties("push_fresh"), "KChart_fresh");
        show(*fresh, BarRun(bars.begin(), bars.end()));
        const juce::Image made = candles(*fresh);

        ASSERT_EQ(chart->getData().getBeginIndex(), fresh->getData().getBeginIndex()) << "push " << push;
        ASSERT_TRUE(sameCandles(chart->getPricePane().getCandleView(), fresh->getPricePane().getCandleView())) << "push " << push;
        ASSERT_EQ(legendTexts(*chart), legendTexts(*fresh)) << "push " << push;
        const auto at = firstDifference(kept, made);
        ASSERT_EQ(at, juce::Point<int>(-1, -1)) << "push " << push << ": pixel " << at.toString();
    }
}

}  // namespace
}  // namespace kline_test
