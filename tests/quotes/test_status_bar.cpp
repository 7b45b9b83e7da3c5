// The status bar: index tickers fed by the index quotes, the clock and the news refresh, the
// keyboard search's choices, a lost and a reopened connection and the keys offered by the main
// window.
#include <gtest/gtest.h>

#include "frame/components/calls_message.h"
#include "look/skin/colour_ids.h"
#include "quote_doubles.h"
#include "quotes/search/spirit_search.h"
#include "quotes/status/status_component.h"
#include "test_support/component_messages.h"
#include "test_support/component_tree.h"
#include "test_support/content_doubles.h"

namespace {

using namespace quote_doubles;

Dyna indexQuote(const std::string& code, const std::string& name, double last, double change, double rate) {
    auto record = quote(code, name, last, last - change);
    record.ZhangDie = change;
    record.ZhangFu = rate;
    return record;
}

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        index.entries = {entry("SH600000", "浦发银行", 1), entry("60", "60 上证A股涨幅排名", 9001), entry("MACD", "MACD", 9002)};
        spirit_search::setSearcher(std::ref(index));
        madeFrom = juce::Time::currentTimeMillis();
        bar = std::make_unique<StatusComponent>(feed, news);
        madeUntil = juce::Time::currentTimeMillis();
        bar->setBounds(0, 0, 1280, StatusBar::preferredHeight);
    }
    void TearDown() override {
        bar.reset();
        spirit_search::setSearcher({});
    }
    void deliverQuotes(const std::vector<Dyna>& records, unsigned short kind = RequestKind::DynaQuote) {
        auto receiver = feed.lastReceiver();
        ASSERT_NE(receiver, nullptr);
        deliverRecords(*receiver, kind, records, feed.lastId());
        deliverPostedMessages();
    }

    RecordingFeed feed;
    RecordingNewsFeed news;
    SearchIndex index;
    std::unique_ptr<StatusComponent> bar;
    // When the bar was being made, by the wall clock.
    juce::int64 madeFrom = 0, madeUntil = 0;
    RecordingComponent main{"MAINCOMPONENT"};
    RecordingComponent kline{"KChart"};
};

// The data module sends the subscription again itself when the connection opens again.
TEST_F(StatusBarTest, SubscribesTheFourIndicesOnceNotAgainWhenTheConnectionOpens) {
    ASSERT_EQ(feed.subscriptions().size(), 1u);
    EXPECT_EQ(feed.subscriptions()[0].what, "SH000001,SZ399001,SZ399006,SH000300");
    ASSERT_EQ(bar->getNumTickers(), 4);
    EXPECT_EQ(bar->getTicker(3).getCode(), "SH000300");

    bar->connectionLost();
    bar->connectionOpened();
    EXPECT_EQ(feed.subscriptions().size(), 1u);
    EXPECT_TRUE(feed.cancelled().empty());
    EXPECT_EQ(bar->getQuoteData().getRequestId(), 2);
}

TEST_F(StatusBarTest, TickersShowTheirQuotesInTheColourOfTheChange) {
    struct Case {
        const char* what;
        Dyna record;
        int ticker;
        const char* texts;
        int colour;
    };
    const Case cases[] = {
        {"rising", indexQuote("SH000001", "上证指数", 2967.25, 12.5, 0.42), 0, "2967.25 12.50 0.42%", colour_ids::rise},
        {"falling", indexQuote("SZ399001", "深证成指", 9224.2, -31.07, -0.34), 1, "9224.20 -31.07 -0.34%", colour_ids::fall},
        {"unchanged", indexQuote("SZ399006", "创业板指", 1812.4, 0.0, 0.0), 2, "1812.40 0.00 0.00%", colour_ids::unchanged},
        {"no price yet", indexQuote("SH000300", "沪深300", 0.0, 0.0, 0.0), 3, "- 0.00 0.00%", colour_ids::unchanged},
    };
    for (const auto& c : cases) {
        deliverQuotes({c.record});
        const auto& ticker = bar->getTicker(c.ticker);
        EXPECT_EQ(ticker.getQuote().name, juce::String::fromUTF8(c.record.ZhongWenJianCheng)) << c.what;
        EXPECT_EQ(ticker.numberTexts().joinIntoString(" "), c.texts) << c.what;
        EXPECT_EQ(ticker.numberColourId(), c.colour) << c.what;
    }

    // Another kind, or a code no ticker shows, changes no ticker.
    deliverQuotes({indexQuote("SH000001", "上证指数", 1.0, 1.0, 1.0)}, 11);
    deliverQuotes({indexQuote("SH600000", "浦发银行", 7.0, 0.1, 1.4)});
    EXPECT_EQ(bar->getTicker(0).numberTexts()[0], "2967.25");
    TickerQuote stored;
    bar->getQuoteData().getQuote("SH600000", stored);
    EXPECT_EQ(stored.lastPrice, 7.0) << "kept, though no ticker shows it";
}

// In a 1024-pixel window the tickers ran into each other ("0.沪深300"): each text is now whole,
// apart from the next, and a gap stays before the next ticker. The widths tried are those at which
// one text more just fits, and one pixel less, in the fonts the ticker draws with.
TEST_F(StatusBarTest, TickerTextsStayWholeAndApartAtEveryWidth) {
    deliverQuotes({indexQuote("SZ399001", "深证成指", 10224.2, -131.07, -10.34)});
    auto& ticker = bar->getTicker(1);
    const juce::Font nameFont(16.0f), numberFont(15.0f, juce::Font::bold);
    const auto numbers = ticker.numberTexts();
    ASSERT_EQ(numbers.size(), 3);
    // The least width for the name and the numbers given: the narrowest gap (10) after each
    // text but the last, and the room (12) kept before the next ticker.
    const auto least = [&](const juce::StringArray& shown) {
        int width = nameFont.getStringWidth(juce::String::fromUTF8("深证成指")) + 12;
        for (const auto& text : shown)
            width += numberFont.getStringWidth(text) + 10;
        return width;
    };
    // The change goes first, then the change rate.
    const int all = least(numbers);
    const int priceAndRate = least({numbers[0], numbers[2]});
    const int price = least({numbers[0]});
    const struct {
        int width;
        int texts;
    } cases[] = {{all + 200, 4}, {all, 4},      {all - 1, 3},   {priceAndRate, 3},
                 {priceAndRate - 1, 2}, {price, 2}, {price - 1, 1}};
    for (const auto& c : cases) {
        ticker.setSize(c.width, 24);
        const auto placed = ticker.placeTexts();
        ASSERT_EQ(static_cast<int>(placed.size()), c.texts) << c.width;
        EXPECT_EQ(placed.front().text, juce::String::fromUTF8("深证成指")) << c.width;
        if (c.texts == 3) {
            EXPECT_EQ(placed[2].text, numbers[2]) << c.width << ": the change rate stays longer than the change";
        }
        for (size_t i = 0; i < placed.size(); ++i) {
            const auto font = i == 0 ? nameFont : numberFont;
            EXPECT_GE(placed[i].box.getWidth(), font.getStringWidth(placed[i].text)) << c.width << " " << i;
            if (i > 0) {
                EXPECT_GE(placed[i].box.getX(), placed[i - 1].box.getRight() + 10) << c.width << " " << i;
            }
        }
        EXPECT_LE(placed.back().box.getRight(), c.width - 12) << c.width;
    }
}

// The clock shows minutes: it ticked every second before, waking the idle program 60 times for
// each change it showed.
TEST_F(StatusBarTest, ClockWakesAtTheTurnOfTheMinuteAndNewsEveryFiveMinutes) {
    // The timer was set at some moment between from and until, to come due a few milliseconds
    // past the minute's turn that came next: one moment of that span plus the interval is a turn
    // (plus those milliseconds), however long the span took on a busy machine.
    const auto expectSetForTheTurn = [&](juce::int64 from, juce::int64 until, const char* when) {
        constexpr juce::int64 minuteMs = 60 * 1000, pastTheTurnMs = 5;
        const juce::int64 interval = bar->getTimerInterval(StatusComponent::clockTimer);
        ASSERT_GT(interval, 0) << when;
        ASSERT_LE(interval, minuteMs + pastTheTurnMs) << when;
        const juce::int64 lastTurn = (until + interval - pastTheTurnMs) / minuteMs * minuteMs;
        EXPECT_GE(lastTurn, from + interval - pastTheTurnMs) << when << ": due at no turn of the minute";
    };
    EXPECT_EQ(bar->getClock().getJustificationType(), juce::Justification(juce::Justification::centred));
    expectSetForTheTurn(madeFrom, madeUntil, "made");
    EXPECT_EQ(news.requests().size(), 1u) << "the news is asked for at once";

    const auto tickFrom = juce::Time::currentTimeMillis();
    bar->timerCallback(StatusComponent::clockTimer);
    const auto tickUntil = juce::Time::currentTimeMillis();
    EXPECT_EQ(bar->getClock().getJustificationType(), juce::Justification(juce::Justification::centredRight));
    const auto shownAt = [](juce::int64 ms) { return juce::Time(ms).formatted("%Y-%m-%d %H:%M"); };
    EXPECT_TRUE(bar->getClock().getText() == shownAt(tickFrom) || bar->getClock().getText() == shownAt(tickUntil))
        << bar->getClock().getText();
    expectSetForTheTurn(tickFrom, tickUntil, "after a tick");
    EXPECT_EQ(news.requests().size(), 1u) << "the clock asks for no news";

    EXPECT_EQ(bar->getTimerInterval(StatusComponent::newsTimer), 300 * 1000);
    bar->timerCallback(StatusComponent::newsTimer);
    EXPECT_EQ(news.requests().size(), 2u);
    EXPECT_EQ(news.cancelled(), std::vector<int>{1});
}

TEST_F(StatusBarTest, AChosenHitOpensItsFunctionFormulaOrSecurity) {
    const struct {
        const char* what;
        ObjInfo item;
        RecordingComponent* receiver;
        const char* key;
        const char* value;
    } cases[] = {
        {"a function key", entry("60", "60", 9001), &main, "FunctionKey", "60"},
        {"a formula", entry("MACD", "MACD", 9002), &kline, "FormulaKey", "MACD"},
        {"a security", entry("SH600000", "浦发银行", 1), &main, "Code", "SH600000"},
    };
    for (const auto& c : cases) {
        main.received.clear();
        kline.received.clear();
        bar->getCodeInputBox().setText("60", false);
        bar->codeChosen(c.item);
        deliverPostedMessages();
        EXPECT_TRUE(bar->getCodeInputBox().getText().isEmpty()) << c.what;
        ASSERT_EQ(c.receiver->received.size(), 1u) << c.what;
        const auto& message = c.receiver->received[0];
        EXPECT_EQ(message[c.key].toString(), c.value) << c.what;
        EXPECT_EQ(main.received.size() + kline.received.size(), 1u) << c.what;
    }
    EXPECT_EQ(static_cast<int>(main.received[0]["FunctionNo"]), 200);
    EXPECT_EQ(main.received[0]["BY_COMPONENT_NAME"].toString(), "KEYBOARDSPIRIT");
}

TEST_F(StatusBarTest, KeysOfTheWindowReachTheSearchThroughTheCodeBox) {
    // Every JUCE text editor has the desktop ask the X server where the pointer is, ten times a
    // second: the idle bar holds none.
    const auto textEditors = [this] { return componentsOfType<juce::TextEditor>(*bar); };
    EXPECT_EQ(textEditors(), 0) << "an idle bar";
    EXPECT_FALSE(bar->getSearchPopup().isOnDesktop()) << "a hidden popup is no window";
    EXPECT_TRUE(bar->offerKey(juce::KeyPress('6', 0, '6')));
    EXPECT_EQ(bar->getCodeInputBox().getText(), "6");
    EXPECT_EQ(textEditors(), 1) << "the box holds the text typed";
    EXPECT_TRUE(bar->getSearchPopup().isVisible());
    EXPECT_TRUE(bar->getSearchPopup().isOnDesktop());
    ASSERT_FALSE(index.searches.empty());
    EXPECT_EQ(index.searches.back().text, "6");
    EXPECT_EQ(index.searches.back().mask, spirit_search::allCategories);

    EXPECT_FALSE(bar->offerKey(juce::KeyPress(juce::KeyPress::F1Key))) << "a function key is left to the window";
    EXPECT_TRUE(bar->offerKey(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(bar->getSearchPopup().isVisible());
    EXPECT_FALSE(bar->getSearchPopup().isOnDesktop());
    EXPECT_TRUE(bar->getCodeInputBox().getText().isEmpty());
    EXPECT_EQ(textEditors(), 0) << "the box emptied";
    EXPECT_TRUE(bar->offerKey(juce::KeyPress('6', 0, '6')));
    EXPECT_TRUE(bar->getSearchPopup().isShowing()) << "shown again after it was hidden";
    EXPECT_TRUE(bar->offerKey(juce::KeyPress(juce::KeyPress::escapeKey)));

    bar->setCodeBoxGrabsFocus(false);
    EXPECT_FALSE(bar->getCodeInputBox().grabsFocusOnKey());
    bar->setCodeBoxGrabsFocus(true);
    EXPECT_TRUE(bar->getCodeInputBox().grabsFocusOnKey());

    bar->mainWindowMinimised(true);
    EXPECT_TRUE(bar->getRollingNews().isPaused());
    bar->mainWindowMinimised(false);
    EXPECT_FALSE(bar->getRollingNews().isPaused());
}

TEST_F(StatusBarTest, InAWindowTheSearchShowsOverItJustAboveTheCodeBox) {
    juce::Component window;
    window.setSize(1280, 640);
    window.addAndMakeVisible(*bar);
    bar->setBounds(0, 640 - StatusBar::preferredHeight, 1280, StatusBar::preferredHeight);
    window.addToDesktop(0);
    window.setVisible(true);

    auto& popup = bar->getSearchPopup();
    EXPECT_TRUE(bar->offerKey(juce::KeyPress('6', 0, '6')));
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.getParentComponent(), &window) << "shown over the window, no window of its own";
    EXPECT_FALSE(popup.isOnDesktop());
    const auto box = window.getLocalArea(&bar->getCodeInputBox(), bar->getCodeInputBox().getLocalBounds());
    EXPECT_EQ(popup.getBounds(), juce::Rectangle<int>(box.getX(), box.getY() - 2 - StatusComponent::popupHeight,
                                                      StatusComponent::popupWidth, StatusComponent::popupHeight));

    // The code box took the focus with the first key: the next keys go to it.
    EXPECT_TRUE(bar->getCodeInputBox().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.isOnDesktop());
    bar.reset();
    EXPECT_EQ(window.getNumChildComponents(), 0) << "the bar takes its popup along";
}

TEST_F(StatusBarTest, LayoutTickersAboveNewsCodeBoxAndClock) {
    EXPECT_EQ(bar->getTicker(0).getBounds(), juce::Rectangle<int>(20, 0, 310, 20));
    EXPECT_EQ(bar->getTicker(3).getRight(), 1280 - 20);
    // 110 pixels, or what the time needs in the clock's font when that is more.
    const int clock = bar->getClock().getWidth();
    EXPECT_GE(clock, 110);
    EXPECT_EQ(bar->getClock().getBounds(), juce::Rectangle<int>(1280 - 12 - clock, 22, clock, 24));
    EXPECT_EQ(bar->getCodeInputBox().getBounds(), juce::Rectangle<int>(1280 - 12 - clock - 180, 24, 175, 20));
    EXPECT_EQ(bar->getRollingNews().getBounds(), juce::Rectangle<int>(12, 22, 1280 - 24 - clock - 180 - 20, 24));
    EXPECT_FALSE(bar->getHelpButton().isVisible());
}

TEST_F(StatusBarTest, NothingOnTheLowerRowOverlapsAtTheUsualWindowWidths) {
    const auto& clock = bar->getClock();
    bar->connectionLost();
    for (const float height : {16.0f, 22.0f}) {
        // A wider font than the strip was drawn for (another skin's or another system's).
        bar->getClock().setFont(juce::Font(height));
        for (const int width : {1024, 1280, 1366, 1440, 1600, 1920}) {
            bar->setBounds(0, 0, width, StatusBar::preferredHeight);
            const juce::Rectangle<int> parts[] = {bar->getRollingNews().getBounds(), bar->getCodeInputBox().getBounds(),
                                                  bar->getConnectionMark().getBounds(), clock.getBounds()};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_TRUE(bar->getLocalBounds().contains(parts[i])) << width << " part " << i;
                for (size_t j = i + 1; j < 4; ++j)
                    EXPECT_FALSE(parts[i].intersects(parts[j])) << width << ": parts " << i << " and " << j;
            }
            const int textRoom = clock.getWidth() - clock.getBorderSize().getLeftAndRight();
            EXPECT_LE(clock.getFont().getStringWidth(StatusComponent::clockText()), textRoom)
                << width << ": the time fits its place whole";
        }
    }
}

// The mark stands from a lost connection until the connection is open again and an index quote has
// come since the loss, in either order: the subscriptions sent again answer as the connection
// opens, and their first replies (on a closed market the only ones) may be handled before the
// word of the opening. A connection that opens and brings nothing (a gateway that takes
// connections but does not answer) leaves it shown, and so does a quote before a later loss.
TEST_F(StatusBarTest, TheConnectionDownMarkStandsFromALossUntilDataFlowsAgain) {
    const struct {
        const char* events;  // L lost, O opened, Q an index quote delivered
        bool shown;
    } cases[] = {
        {"", false},         {"OQ", false},     {"L", true},       {"LQ", true},    {"LO", true},
        {"LOQ", false},      {"LQO", false},    {"LOQL", true},    {"LOLO", true},  {"LOLOQ", false},
        {"LQLO", true},      {"LQOL", true},
    };
    const auto quoteOfTheDay = indexQuote("SH000001", "上证指数", 2967.25, 12.5, 0.42);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("events \"") + c.events + "\"");
        bar = std::make_unique<StatusComponent>(feed, news);
        bar->setBounds(0, 0, 1280, StatusBar::preferredHeight);
        for (const char* e = c.events; *e != '\0'; ++e) {
            if (*e == 'L')
                bar->connectionLost();
            else if (*e == 'O')
                bar->connectionOpened();
            else
                deliverQuotes({quoteOfTheDay});
        }
        const auto& mark = bar->getConnectionMark();
        EXPECT_EQ(mark.isVisible(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(mark.getText(), juce::String::fromUTF8("行情连接中断"));
        EXPECT_EQ(mark.findColour(juce::Label::textColourId), bar->findColour(colour_ids::statusConnectionDown));
        EXPECT_EQ(mark.getRight(), bar->getClock().getX()) << "beside the clock";
        EXPECT_GE(mark.getX(), bar->getCodeInputBox().getRight());
        EXPECT_GE(mark.getWidth() - mark.getBorderSize().getLeftAndRight(),
                  mark.getFont().getStringWidth(mark.getText()))
            << "the text whole";
    }
}

}  // namespace
