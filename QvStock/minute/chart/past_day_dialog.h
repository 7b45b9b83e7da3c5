// The floating minute chart of one past trading day that the K-line chart opens. FenShi holds a
// lite MinuteView registered as "Dlg_MinuteView" and hands it the day as a past-day message;
// MinuteDlgManager remembers security and day, makes the window on demand at the right edge of
// the screen, titles it "name (code) yyyy年mm月dd日 weekday" and closes it when the security
// changes. Message thread only.
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class MinuteSource;
class MinuteView;

class FenShi : public juce::Component {
public:
    FenShi();
    // A chart on the given source (tests), which outlives it.
    explicit FenShi(MinuteSource& source);
    ~FenShi() override;

    // Posts the past-day message for the local date of the time to the chart.
    void setSecurityAndDay(const juce::String& code, std::int64_t seconds);
    MinuteView& getMinuteView() { return *minuteView; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void build();

    std::unique_ptr<MinuteView> minuteView;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
};

class MinuteDlgManager : private juce::Button::Listener {
public:
    // A manager whose windows chart the data module's minutes.
    MinuteDlgManager();
    // A manager whose windows look the security up on, and chart, the given source (tests), which
    // outlives it.
    explicit MinuteDlgManager(MinuteSource& source);
    ~MinuteDlgManager() override;

    // A new security closes an open window.
    void setCode(juce::String newCode);
    void setTime(std::int64_t seconds) { time = seconds; }
    bool isShowing() const { return window != nullptr; }
    // Opens the window when there is none, then shows the day and sets the title.
    void showDay();

    juce::DialogWindow* getWindow() const { return window.get(); }
    FenShi* getContent() const { return content; }

    // The window title for a security name, code and time: "name (code) 2019年04月04日 星期四".
    static juce::String titleFor(const juce::String& name, const juce::String& code, std::int64_t seconds);
    // yyyymmdd of the time's local date.
    static int dateOf(std::int64_t seconds);

private:
    void buttonClicked(juce::Button* button) override;
    void closeWindow();

    MinuteSource& source;
    juce::String code;
    std::int64_t time = 0;
    FenShi* content = nullptr;
    std::unique_ptr<juce::DialogWindow> window;
    juce::Button* closeButton = nullptr;
};
