// The figures a K-line chart's legends show.
#pragma once

#include <juce_core/juce_core.h>

#include "kline/chart/k_chart.h"
#include "kline/indicator/legend.h"
#include "kline/title/title_legend.h"

// The values the chart's legends show that are figures, the price pane's title row and each
// sub-pane's strip, one line each ("MA5:7.48 in the title row", "VOLUME:8.80万 in sub-pane 0"); a
// value without a figure reads "--" and is left out.
inline juce::StringArray legendFigures(Qv_KChart& chart) {
    juce::StringArray figures;
    const auto read = [&](const LegendValue& value, const juce::String& where) {
        const auto text = value.getText().trim();
        if (value.isVisible() && text.isNotEmpty() && !text.endsWith("--"))
            figures.add(text + " in " + where);
    };
    const auto& title = chart.getLegend();
    for (int i = 0; i < title.getValueLabelCount(); ++i)
        read(title.getValueLabel(i), "the title row");
    for (int pane = 0; pane < chart.getSubPaneCount(); ++pane)
        if (const auto* legend = chart.getSubPane(pane)->getLegend())
            for (int i = 0; i < legend->getValueLabelCount(); ++i)
                read(legend->getValueLabel(i), "sub-pane " + juce::String(pane));
    return figures;
}
