/*
 * Builds the status bar's children, lays them out and carries events between them. Index quotes
 * arrive on the data thread, are posted as a message, and handleMessage reads the stored values
 * back and hands them to the tickers. Keys go from the code box to the search popup and, when
 * typed in the popup, back through the code box; a chosen hit clears the box and is sent on as a
 * message. Connection events and arriving quotes together drive the feed state, which decides
 * whether the connection mark shows. Two timers serve the clock and the news.
 */
#include "quotes/status/status_component.h"

#include <cstring>

#include "data_rules/model_change.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/web_popup.h"
#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"
#include "platform/settings.h"
#include "quotes/search/spirit_search.h"
#include "quotes/widgets/common_component.h"

namespace {

constexpr int helpImageId = 29;
// Room on either side of the connection mark's text.
constexpr int markPadding = 8;

juce::StringArray everyIndexCode() {
    juce::StringArray codes;
    for (const auto& code : RQuote_Data::indexCodes())
        codes.add(juce::String(code));
    return codes;
}

}  // namespace

StatusComponent::StatusComponent(QuoteFeed& quotes, NewsFeed& news) {
    setWantsKeyboardFocus(false);
    // The index quotes are told from the data module's thread from the moment they are subscribed.
    model_change::prepare(*this);
    // A reply that comes while the constructor still runs is only posted, so handleMessage sees it
    // later, on the message thread, when the children below exist.
    quoteData = std::make_unique<RQuote_Data>(*this, quotes);
    for (const auto& code : RQuote_Data::indexCodes())
        addAndMakeVisible(tickers.add(new Quote_Label(juce::String(code))));

    rollingNews = std::make_unique<RollingNewsComponent>(news);
    addAndMakeVisible(*rollingNews);

    popup = std::make_unique<keyboardspirit>(true, spirit_search::allCategories, juce::Colours::white);
    popup->setSize(popupWidth, popupHeight);
    popup->setAlwaysOnTop(true);
    popup->setListener(this);

    codeBox = std::make_unique<MyEditor>();
    addAndMakeVisible(*codeBox);
    codeBox->setListener(this);
    codeBox->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    codeBox->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    codeBox->setKeyboardSpirit(popup.get());
    popupPlace = std::make_unique<PopupOverWindow>(*popup, *codeBox, juce::ComponentPeer::windowIsTemporary);
    // Reads the popup's height, so it must follow setSize: with a height of 270 the offset is
    // -272, which leaves 2 pixels between popup and box.
    popupPlace->setOffset({0, -2 - popup->getHeight()});
    codeBox->setFont(juce::Font(16.0f).withHorizontalScale(0.9f));

    clock = std::make_unique<juce::Label>();
    addAndMakeVisible(*clock);
    clock->setFont(juce::Font(16.0f));
    clock->setJustificationType(juce::Justification::centred);
    clock->setText(clockText(), juce::sendNotification);
    clock->setWantsKeyboardFocus(true);

    connectionMark = std::make_unique<juce::Label>();
    addChildComponent(*connectionMark);
    connectionMark->setFont(juce::Font(16.0f, juce::Font::bold));
    connectionMark->setJustificationType(juce::Justification::centred);
    connectionMark->setText(utf8("行情连接中断"), juce::dontSendNotification);

    // This interval fits the first tick only; tickClock sets a new one each time.
    startTimer(clockTimer, msToNextMinute());
    startTimer(newsTimer, newsRefreshMs);

    helpButton = std::make_unique<SubHvButton>(utf8("帮助"), 1);
    addAndMakeVisible(*helpButton);
    helpButton->setFont(juce::Font(18.0f));
    for (int id : {colour_ids::buttonBackground, colour_ids::buttonBackgroundOver, colour_ids::buttonBackgroundOn,
                   colour_ids::buttonFrame, colour_ids::buttonFrameOn})
        helpButton->setColour(id, juce::Colours::transparentBlack);
    helpButton->addListener(this);
    helpButton->setVisible(false);

    // Must come after all children are made: it sets colours on the code box, clock, mark and help
    // button without checking for null.
    lookAndFeelChanged();
}

// The order matters. The timers stop first because their callback uses the clock and the news; the
// quote data goes next, so that no further quotes are told to a bar being taken apart. popupPlace
// was given the popup and the code box, and the code box holds a pointer to the popup, so each
// goes before what it refers to.
StatusComponent::~StatusComponent() {
    stopTimer(clockTimer);
    stopTimer(newsTimer);
    quoteData.reset();
    rollingNews.reset();
    popupPlace.reset();
    codeBox.reset();
    clock.reset();
    connectionMark.reset();
    helpButton.reset();
    popup.reset();
    while (!tickers.isEmpty())
        tickers.removeLast();
}

juce::String StatusComponent::clockText() { return juce::Time::getCurrentTime().formatted("%Y-%m-%d %H:%M"); }

int StatusComponent::msToNextMinute() {
    constexpr juce::int64 minuteMs = 60 * 1000;
    // A few milliseconds past the turn, so that a timer a little early still shows the new minute.
    constexpr int pastTheTurnMs = 5;
    // At 56.7 seconds past the minute this gives 60000 - 56700 + 5 = 3305 ms. The result lies
    // between 6 and 60005, so the timer never gets a zero interval.
    return static_cast<int>(minuteMs - juce::Time::currentTimeMillis() % minuteMs) + pastTheTurnMs;
}

int StatusComponent::clockWidthFor(const juce::Label& label) {
    // The widest time the clock can show, in its font and inside the label's border: a font
    // wider than the one the strip was drawn for widens the clock, and the news gives way,
    // rather than the time being squeezed or cut.
    const auto border = label.getBorderSize();
    // A time 105 pixels wide in a border of 5 on either side needs 105 + 10 + 1 = 116, which wins
    // over the usual 110.
    const int needed = label.getFont().getStringWidth("8888-88-88 88:88") + border.getLeftAndRight() + 1;
    return juce::jmax(clockWidth, needed);
}

void StatusComponent::pauseNewsRolling(bool pause) {
    if (rollingNews != nullptr)
        rollingNews->setPaused(pause);
}

// After a plain loss the mark stays and the next index quote clears it in handleMessage. If a
// quote has already come since the loss, that proof is in hand and the mark goes now. In the other
// two states an opening changes nothing.
void StatusComponent::connectionOpened() {
    if (feed == Feed::lost) {
        feed = Feed::reopened;
    } else if (feed == Feed::lostDataSeen) {
        feed = Feed::flowing;
        showConnectionMark(false);
    }
}

// Goes back to lost from every state, so a quote seen before a second loss does not count for the
// next reopening.
void StatusComponent::connectionLost() {
    feed = Feed::lost;
    showConnectionMark(true);
}

void StatusComponent::showConnectionMark(bool show) {
    if (connectionMark->isVisible() == show)
        return;
    connectionMark->setVisible(show);
    // The mark takes its width from the lower row only while visible, so the code box and the news
    // have to move whenever it comes or goes.
    resized();
}

// Returns whether the code box took the key. The focus test includes the box's children, since the
// focus normally sits in its editor.
bool StatusComponent::offerKey(const juce::KeyPress& key) {
    // A key the code box passed on has been offered already.
    if (codeBox->hasKeyboardFocus(true))
        return false;
    return codeBox->keyPressed(key);
}

// ---- look and layout ------------------------------------------------------------------------------

void StatusComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::statusBarBackground));
    g.setColour(findColour(colour_ids::componentBackground));
    // With the rows laid out by resized, the news starts at y = 22, so this line falls at 21,
    // inside the 2 pixels left free between the rows.
    g.fillRect(0, rollingNews->getY() - 1, getWidth(), 1);
}

// The lower row is cut from the right: clock, mark if visible, code box, a gap of 20, and the news
// gets what remains. The order of the cuts is the order on screen.
void StatusComponent::resized() {
    auto r = getLocalBounds();
    auto s = r.removeFromTop(tickerRowHeight).reduced(20, 0);
    // The last ticker also takes the rounding remainder: a bar 1002 wide leaves 962, so three
    // cells get 240 and the last 242. The jmax avoids a division by zero without tickers.
    const int cell = s.getWidth() / juce::jmax(1, tickers.size());
    for (int i = 0; i < tickers.size(); ++i)
        tickers[i]->setBounds(i < tickers.size() - 1 ? s.removeFromLeft(cell) : s);
    r.removeFromTop(2);
    r.reduce(12, 0);
    clock->setBounds(r.removeFromRight(clockWidthFor(*clock)));
    if (connectionMark->isVisible()) {
        const auto& mark = *connectionMark;
        const int markWidth = mark.getFont().getStringWidth(mark.getText()) + mark.getBorderSize().getLeftAndRight() +
                              2 * markPadding;
        connectionMark->setBounds(r.removeFromRight(markWidth));
    }
    auto box = r.removeFromRight(codeBoxWidth);
    box.setTop(box.getY() + 2);
    box.setBottom(box.getBottom() - 2);
    box.setRight(box.getRight() - 5);
    codeBox->setBounds(box);
    r.removeFromRight(20);
    rollingNews->setBounds(r);
    // The popup hangs on the code box, which may just have moved.
    popupPlace->place();
}

// The colours are copied into the children as fixed values, so they must be looked up and set
// again at each change of skin.
void StatusComponent::lookAndFeelChanged() {
    const auto editorInk = findColour(colour_ids::statusEditorText);
    codeBox->setColour(juce::TextEditor::textColourId, editorInk);
    codeBox->setColour(juce::CaretComponent::caretColourId, editorInk);
    codeBox->setColour(juce::TextEditor::backgroundColourId, findColour(colour_ids::statusEditorBackground));
    codeBox->setTextToShowWhenEmpty(utf8("代码/名称/简拼"), editorInk);
    clock->setColour(juce::Label::textColourId, findColour(colour_ids::statusBarText));
    connectionMark->setColour(juce::Label::textColourId, findColour(colour_ids::statusConnectionDown));
    const int style = CommonComponent::skinStyleOf(*this);
    const auto help = loadEmbeddedSkinImage(style, helpImageId);
    helpButton->setImages(help, help, SubHvButton::imageLeft);
    for (int id : {colour_ids::buttonText, colour_ids::buttonTextOver, colour_ids::buttonTextOn})
        helpButton->setColour(id, findColour(colour_ids::statusBarText));
    repaint();
}

// ---- clock and news -------------------------------------------------------------------------------

void StatusComponent::timerCallback(int timerId) {
    if (timerId == clockTimer)
        tickClock();
    else if (timerId == newsTimer)
        rollingNews->refreshNews();
}

void StatusComponent::tickClock() {
    clock->setJustificationType(juce::Justification::centredRight);
    clock->setText(clockText(), juce::sendNotification);
    // Restarting the same timer id replaces its interval, which keeps the ticks on the minute even
    // after a late one.
    startTimer(clockTimer, msToNextMinute());
}

// ---- index quotes ---------------------------------------------------------------------------------

void StatusComponent::onIndexQuotes(const juce::StringArray& codes) { model_change::postCodes(*this, Change::indexQuote, codes); }

void StatusComponent::handleMessage(const juce::Message& message) {
    const auto* change = model_change::read<Change>(message);
    if (change == nullptr)
        return;
    // Data on a reopened connection: the feed flows again.
    if (feed == Feed::reopened) {
        feed = Feed::flowing;
        showConnectionMark(false);
    } else if (feed == Feed::lost) {
        feed = Feed::lostDataSeen;
    }
    // A message without codes refreshes every index. The values shown are the latest stored when
    // the message is handled, which may be newer than the reply that caused it.
    for (const auto& code : change->codes.isEmpty() ? everyIndexCode() : change->codes) {
        // Made anew for each code: when nothing is stored, getQuote leaves its code empty and no
        // ticker accepts it.
        TickerQuote quote;
        quoteData->getQuote(code, quote);
        for (auto* ticker : tickers)
            ticker->update(quote);
    }
}

// ---- keyboard search ------------------------------------------------------------------------------

bool StatusComponent::onEditorKey(const juce::KeyPress& key, const juce::String& text) {
    // Placed again at each key, as moving the window does not call resized here.
    popupPlace->place();
    return popup->handleKey(key, text);
}

// The key takes the same way as one typed in the box: the box updates its text and offers both to
// onEditorKey, which hands them to the popup.
bool StatusComponent::popupKeyPressed(const juce::KeyPress& key) { return codeBox->keyPressed(key); }

void StatusComponent::codeChosen(ObjInfo item) {
    // Cleared before the focus moves, because the text listener hears of a change only while the
    // box has the focus.
    codeBox->setText({}, true);
    if (auto* parent = getParentComponent())
        parent->grabKeyboardFocus();
    const auto code = utf8Field(item.Code, sizeof(item.Code));
    // Type and SubType must both name the kind; a hit where only one matches is treated as a
    // security.
    if (item.Type == spirit_search::functionKeyKind && item.SubType == spirit_search::functionKeyKind) {
        CComponentMgr::getInstance()->postMessage(component_messages::FunctionKey{code}.text());
    } else if (item.Type == spirit_search::formulaKind && item.SubType == spirit_search::formulaKind) {
        // A formula is identified by its name field, not by its code.
        CComponentMgr::getInstance()->postMessage(
            component_messages::FormulaKey{utf8Field(item.CNName, sizeof(item.CNName))}.text());
    } else {
        sendCodeLinkageMessage(component_names::keyboardSearch, code, {}, {}, 0);
    }
}

void StatusComponent::buttonClicked(juce::Button* button) {
    if (button != helpButton.get())
        return;
    // Without a configured host the click does nothing.
    const auto site = platform::Settings::current().getString("web.siteHost");
    if (!site.empty())
        web_popup::open("http://" + juce::String(site) + "/", false, {});
}

std::unique_ptr<StatusBar> makeStatusBar() { return std::make_unique<StatusComponent>(); }
