// The status bar along the bottom of the main window: on its upper row the four index tickers
// with live prices; on its lower row the rolling news, the code box that opens the keyboard
// search popup, and the clock. The main content offers it the keys typed in the window, tells it
// when the gateway connection is lost and when it opens again (the index quotes are subscribed
// again) and when the window is minimised (the news stops rolling).
//
// From a lost connection until data flows again, a red "行情连接中断" stands beside the clock: a
// reopened connection clears it only with the first index quote that comes after it, so a
// gateway that takes connections but sends nothing keeps it shown.
//
// A hit chosen in the popup: a function key posts 203 to "MAINCOMPONENT", a formula 204 to
// "KChart", any other a security linkage from "KEYBOARDSPIRIT".
// Message thread only, but for onIndexQuotes: RQuote_Data calls it on the data module's thread,
// and it only posts the change to the component itself.
#pragma once

#include <memory>

#include "frame/components/status_bar.h"
#include "look/widgets/hv_button.h"
#include "look/widgets/popup_over_window.h"
#include "quotes/news/rolling_news.h"
#include "quotes/search/keyboard_spirit.h"
#include "quotes/status/code_box.h"
#include "quotes/status/index_quotes.h"
#include "quotes/status/quote_label.h"

class StatusComponent : public StatusBar,
                        public RQuote_Data::Listener,
                        private juce::MultiTimer,
                        public juce::MessageListener,
                        public MyEditor::Listener,
                        public keyboardspirit::Listener,
                        public juce::Button::Listener {
public:
    static constexpr int tickerRowHeight = 20;
    // The clock's width, unless its font needs more for the time.
    static constexpr int clockWidth = 110;
    static constexpr int codeBoxWidth = 180;
    static constexpr int popupWidth = 300, popupHeight = 270;
    // The clock shows minutes: it wakes when the minute turns, not in between.
    static constexpr int clockTimer = 1;
    static constexpr int newsTimer = 2;
    static constexpr int newsRefreshMs = 300 * 1000;

    explicit StatusComponent(QuoteFeed& quotes = QuoteFeed::dataModule(), NewsFeed& news = NewsFeed::dataModule());
    ~StatusComponent() override;

    MyEditor& getCodeInputBox() { return *codeBox; }
    keyboardspirit& getSearchPopup() { return *popup; }
    RollingNewsComponent& getRollingNews() { return *rollingNews; }
    juce::Label& getClock() { return *clock; }
    RQuote_Data& getQuoteData() { return *quoteData; }
    Quote_Label& getTicker(int index) { return *tickers[index]; }
    int getNumTickers() const { return tickers.size(); }
    SubHvButton& getHelpButton() { return *helpButton; }
    // The mark shown while the market data connection is down.
    juce::Label& getConnectionMark() { return *connectionMark; }

    // The current local time as the clock shows it.
    static juce::String clockText();
    // Time until the clock's text next changes: just past the turn of the next minute.
    static int msToNextMinute();
    // The period of clockTimer or newsTimer as set now.
    using juce::MultiTimer::getTimerInterval;

    void pauseNewsRolling(bool pause);

    // StatusBar
    bool offerKey(const juce::KeyPress& key) override;
    void connectionOpened() override;
    void connectionLost() override;
    void mainWindowMinimised(bool minimised) override { pauseNewsRolling(minimised); }
    void setCodeBoxGrabsFocus(bool grabs) override { codeBox->setGrabFocusOnKey(grabs); }

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void timerCallback(int timerId) override;
    void handleMessage(const juce::Message&) override;
    void onIndexQuotes(const juce::StringArray& codes) override;
    bool onEditorKey(const juce::KeyPress& key, const juce::String& text) override;
    void codeChosen(ObjInfo item) override;
    bool popupKeyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button*) override;

private:
    // A fresh index quote, posted by the bar to itself and shown on the message thread.
    enum class Change { indexQuote };

    // The market data as the bar knows it: flowing; lost; lost, with data seen before the bar was
    // told of the reopening (the subscriptions sent again on the new connection answer at once,
    // and their replies may reach the bar first); reopened with no data seen since.
    enum class Feed { flowing, lost, lostDataSeen, reopened };

    static int clockWidthFor(const juce::Label& clock);
    void showConnectionMark(bool show);
    // Shows the time and sets the clock's timer for the turn of the next minute.
    void tickClock();

    juce::OwnedArray<Quote_Label> tickers;
    std::unique_ptr<RQuote_Data> quoteData;
    std::unique_ptr<RollingNewsComponent> rollingNews;
    std::unique_ptr<MyEditor> codeBox;
    std::unique_ptr<juce::Label> clock;
    std::unique_ptr<juce::Label> connectionMark;
    Feed feed = Feed::flowing;
    std::unique_ptr<keyboardspirit> popup;
    // Shows the popup over the main window, above the code box.
    std::unique_ptr<PopupOverWindow> popupPlace;
    std::unique_ptr<SubHvButton> helpButton;
};

// Makes the status bar; the quote lists install it as the main window's (StatusBar::installMaker).
std::unique_ptr<StatusBar> makeStatusBar();
