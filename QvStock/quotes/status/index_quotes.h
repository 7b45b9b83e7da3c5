// The status bar's index quotes: the four indices it shows ("SH000001", "SZ399001", "SZ399006",
// "SH000300"), subscribed as one quote request; the latest quote of each is kept, and the codes
// that changed are handed to the listener on the message thread.
//
// Threads: RQuoteData_Parser's recv and RQuote_Data::onQuotes run on the data module's response
// thread; onQuotes takes the quotes lock, then the pending lock. handleAsyncUpdate (message
// thread) takes the pending lock alone, getQuote the quotes lock alone. The destructor detaches
// the receiver (waiting for a reply in progress) before it cancels the subscription.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "QvData2/callbacks.h"
#include "QvData2/records.h"
#include "quotes/model/quote_feed.h"
#include "quotes/model/record_receiver.h"

// The quote of one index as the status bar shows it.
struct TickerQuote {
    juce::String code;
    juce::String name;
    double lastPrice = 0.0;
    double change = 0.0;
    // Percent.
    double changeRate = 0.0;

    static TickerQuote of(const Dyna& record);
};

// The receiver of dynamic-quote replies (dynamic quotes): every other reply is ignored. Also the shared
// quote feed of the web pages uses it.
class RQuoteData_Parser : public RecordReceiver<Dyna> {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Response thread; the records are valid during the call only.
        virtual void onQuotes(const Dyna* records, int count) = 0;
    };

    explicit RQuoteData_Parser(Listener* listener) : RecordReceiver<Dyna>(RequestKind::DynaQuote), listener(listener) {}

protected:
    void deliver(const Dyna* records, int count) override { listener->onQuotes(records, count); }

private:
    Listener* const listener;
};

class RQuote_Data : public RQuoteData_Parser::Listener, private juce::AsyncUpdater {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Message thread: the quote of the code changed (a code may come several times).
        virtual void onIndexQuote(const juce::String& code) = 0;
    };

    static const std::vector<std::string>& indexCodes();

    // Subscribes at once.
    explicit RQuote_Data(QuoteFeed& feed = QuoteFeed::dataModule());
    ~RQuote_Data() override;

    // Cancels the subscription and subscribes again.
    void subscribe();
    void unsubscribe();
    void setListener(Listener* newListener) { listener = newListener; }
    // Copies the stored quote of the code into out; out stays as it was without one.
    void getQuote(const juce::String& code, TickerQuote& out);
    int getRequestId() const noexcept { return subscription.requestId(); }

    void onQuotes(const Dyna* records, int count) override;

private:
    void handleAsyncUpdate() override;

    QuoteFeed& feed;
    std::shared_ptr<RQuoteData_Parser> parser;
    std::mutex quotesLock;
    std::map<juce::String, TickerQuote> quotes;
    std::mutex pendingLock;
    std::vector<juce::String> pending;
    Subscription subscription;
    Listener* listener = nullptr;
};
