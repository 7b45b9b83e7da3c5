// What the K-line chart needs of the data module and the desktop, each replaceable (tests do),
// and the program's own answers: the code tables through security_lookup, the data module's
// bar cache, modal notices, a bubble over the chart, the installed stock picker and the past
// day's minutes in their dialog. Message thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "QvData2/records.h"

class PastDayMinutes;

struct ChartServices {
    // The record `step` places from the code in the code table (step 0: the code itself);
    // false when there is none.
    std::function<bool(const juce::String& code, int step, ObjInfo& out)> lookUp;
    // Clears the local K-line cache of the codes (all for none); true when it was cleared.
    std::function<bool(const std::vector<std::string>& codes)> cleanKCache;
    // A modal notice titled "提示" (360 x 200, one button), and a prompt with the warning
    // icon (420 x 260).
    std::function<void(const juce::String& text)> notify;
    std::function<void(const juce::String& text)> prompt;
    // A notice bubble over the chart.
    std::function<void(const juce::String& text)> bubble;
    // Runs the stock picker; true with the picked code.
    std::function<bool(juce::String& code)> chooseStock;
    // The minute chart of the past day of the bar time (seconds since 1970) in its dialog;
    // whether that dialog is open.
    std::function<void(const juce::String& code, std::int64_t time)> showPastDay;
    std::function<bool()> isPastDayShowing;

    // The program's answers for the chart; pastDayDialog gives the chart's dialog of the past
    // day's minutes (null in programs without the intraday chart). The chart must outlive them.
    static ChartServices standard(juce::Component& chart, std::function<PastDayMinutes*()> pastDayDialog);
};
