/*
 * Shows a security's minutes of one past day in a floating window. MinuteDlgManager holds the code
 * and the time; showDay reads both, so they are set before it, and it builds a window only when
 * there is none. FenShi turns the time into a date and posts it to its chart, which takes it up
 * later from the message loop, while the title is set at once. The window owns the FenShi and the
 * close button, so the manager's plain pointers to them hold only while the window lives.
 */
#include "minute/chart/past_day_dialog.h"

#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"

#include "minute/chart/minute_view.h"
#include "minute/data/minute_source.h"
#include "look/text/utf8.h"

namespace {

// Indexed by juce::Time::getDayOfWeek, which counts from 0 for Sunday, so the order is fixed.
const char* const weekdayNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

constexpr int contentWidth = 600;
constexpr int contentHeight = 400;
constexpr int windowTitleBarHeight = 30;

juce::Time localTimeOf(std::int64_t seconds) { return juce::Time(seconds * 1000); }

}  // namespace

FenShi::FenShi() {
    minuteView = std::make_unique<MinuteView>(component_names::pastDayMinuteChart);
    build();
}

FenShi::FenShi(MinuteSource& source) {
    minuteView = std::make_unique<MinuteView>(component_names::pastDayMinuteChart, source);
    build();
}

void FenShi::build() {
    addAndMakeVisible(*minuteView);
    // Item 0 is the bar, given no height, and item 1 the chart, held at 400; resized passes its
    // parts in this order.
    layout.setItemLayout(0, 0, 0, 0);
    layout.setItemLayout(1, contentHeight, contentHeight, contentHeight);
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar>(&layout, 1, false);
    addAndMakeVisible(*resizerBar);
    // Last, since the change of size calls resized, which lays out both children.
    setSize(contentWidth, contentHeight);
}

FenShi::~FenShi() {
    minuteView.reset();
    resizerBar.reset();
}

void FenShi::setSecurityAndDay(const juce::String& code, std::int64_t seconds) {
    const component_messages::PastDayMinutes day{code, MinuteDlgManager::dateOf(seconds)};
    minuteView->postMessage(new CallsMessage(day.text()));
}

void FenShi::paint(juce::Graphics& g) { g.fillAll(juce::Colours::black); }

void FenShi::resized() {
    juce::Component* parts[] = {resizerBar.get(), minuteView.get()};
    layout.layOutComponents(parts, 2, 0, 0, getWidth(), getHeight(), true, true);
}

MinuteDlgManager::MinuteDlgManager() : MinuteDlgManager(dataModuleSource()) {}

MinuteDlgManager::MinuteDlgManager(MinuteSource& source_) : source(source_) {}

MinuteDlgManager::~MinuteDlgManager() {
    if (window != nullptr) {
        window.reset();
        content = nullptr;
    }
}

int MinuteDlgManager::dateOf(std::int64_t seconds) {
    // The machine's time zone decides the date: 1554393600 gives 20190405 at UTC+8, where it is
    // midnight, but 20190404 at UTC.
    return localTimeOf(seconds).formatted("%Y%m%d").getIntValue();
}

juce::String MinuteDlgManager::titleFor(const juce::String& name, const juce::String& code, std::int64_t seconds) {
    const auto day = localTimeOf(seconds);
    return name + " (" + code + ") " + day.formatted(utf8("%Y年%m月%d日")) + " " +
           utf8(weekdayNames[day.getDayOfWeek()]);
}

// Any call closes the window, even one with the same code; setTime leaves it open, so showDay can
// reuse it for another day.
void MinuteDlgManager::setCode(juce::String newCode) {
    code = std::move(newCode);
    closeWindow();
}

void MinuteDlgManager::closeWindow() {
    if (window == nullptr)
        return;
    window->setVisible(false);
    window.reset();
    content = nullptr;
    closeButton = nullptr;
}

void MinuteDlgManager::showDay() {
    if (window == nullptr) {
        content = new FenShi(source);
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned(content);
        options.escapeKeyTriggersCloseButton = true;
        // JUCE draws the title bar itself, which gives the window a close button to listen to and
        // a bar height to set.
        options.useNativeTitleBar = false;
        options.resizable = false;
        window.reset(options.create());
        window->setTitleBarHeight(windowTitleBarHeight);
        // The window was fitted to the content under a lower title bar: fit it again, or the
        // content loses the difference at its bottom, where the chart's time axis is.
        window->setContentComponentSize(contentWidth, contentHeight);
        window->setVisible(true);
        window->setAlwaysOnTop(true);
        window->setTitleBarTextCentred(false);
        window->setDropShadowEnabled(false);
        closeButton = window->getCloseButton();
        if (closeButton != nullptr)
            closeButton->addListener(this);
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // With a user area ending at 1040 the top is 1040 - 30 - 400 - 10 = 600.
        window->setTopLeftPosition(area.getRight() - window->getWidth(),
                                   area.getBottom() - windowTitleBarHeight - content->getHeight() - 10);
    }
    content->setSecurityAndDay(code, time);
    // An unknown code leaves the name empty; the code found in its place lends it none.
    ObjInfo info{};
    const bool known = source.lookUp(info, code.toStdString()) && utf8Field(info.Code, sizeof(info.Code)) == code;
    const auto name = known ? utf8Field(info.CNName, sizeof(info.CNName)) : juce::String();
    // Without a name the title begins with the space before the bracket.
    window->setName(titleFor(name, code, time));
}

void MinuteDlgManager::buttonClicked(juce::Button* button) {
    // The button notifies its listeners under a bail-out check, so the window may go here.
    if (button == closeButton)
        closeWindow();
}
