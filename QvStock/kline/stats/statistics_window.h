// The window "区域统计" that shows the interval statistics panel beside the chart, not modal. It
// owns its panel. Closing it (its close button or Escape) only hides it and tells the owner
// afterwards, on the message loop, through `closed`: the owner deletes the window there, never
// inside the window's own callback. Message thread only.
#pragma once

#include <functional>
#include <memory>

#include "look/dialogs/common_dialog.h"
#include "kline/stats/k_statistics.h"

namespace kline_detail {
// Holds the panel so that it is made before the frame that shows it and goes after it.
struct StatisticsPanelHolder {
    std::unique_ptr<Qv_KStatistics> panel = std::make_unique<Qv_KStatistics>();
};
}  // namespace kline_detail

class KStatisticsWindow : private kline_detail::StatisticsPanelHolder, public CQvCommonDialog {
public:
    KStatisticsWindow();
    ~KStatisticsWindow() override;

    Qv_KStatistics& getPanel() { return *panel; }

    // The close button and Escape: hide the window; `closed` follows once, on the message loop,
    // while the window still exists.
    void closeButtonPressed() override;

    std::function<void()> closed;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KStatisticsWindow)
};
