/*
 * Frames a panel the window itself owns and turns repeated close requests into one posted call.
 */
#include "kline/stats/statistics_window.h"
#include "look/text/utf8.h"

KStatisticsWindow::KStatisticsWindow()
    : CQvCommonDialog(utf8("区域统计"), panel.get(), juce::DocumentWindow::closeButton, true, false) {
    setAlwaysOnTop(true);
}

// The frame lets go of the panel before the holder base destroys it.
KStatisticsWindow::~KStatisticsWindow() { clearContentComponent(); }

void KStatisticsWindow::closeButtonPressed() {
    // A hidden window has already posted its call; a second request must not post another.
    if (!isVisible())
        return;
    setVisible(false);
    juce::MessageManager::callAsync([window = SafePointer<KStatisticsWindow>(this)] {
        if (window != nullptr && window->closed)
            window->closed();
    });
}

