// The dialog with the minute chart of one past trading day, as the K-line chart reaches it: the
// chart keeps one, gives it its security and, on a double-click on a candle or a key, the day of
// a bar. The intraday-chart subsystem installs the maker at start-up; before that (and in
// programs without it) make() gives null and the chart goes without.
// Message thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

class PastDayMinutes {
public:
    using Maker = std::function<std::unique_ptr<PastDayMinutes>()>;

    virtual ~PastDayMinutes() = default;

    // A new security closes an open dialog.
    virtual void setCode(const juce::String& code) = 0;
    // The day of the time (seconds since 1970).
    virtual void setTime(std::int64_t seconds) = 0;
    // Opens the dialog, or uses the open one, for the stored security and day.
    virtual void showDay() = 0;
    virtual bool isShowing() const = 0;

    static void installMaker(Maker maker);
    // A new dialog manager; null while no maker is installed.
    static std::unique_ptr<PastDayMinutes> make();
};
