// The status bar's index quotes: the four indices it shows ("SH000001", "SZ399001", "SZ399006",
// "SH000300"), subscribed as one quote request; the latest quote of each is kept, and the codes
// that changed are told to the listener on the data module's response thread, where it only
// posts to itself.
//
// Threads: RQuoteData_Parser's recv, RQuote_Data::onQuotes and the listener run on the data
// module's response thread; onQuotes stores under the quotes lock, which getQuote takes too, and
// tells the listener after releasing it. The destructor detaches the receiver (waiting for a
// reply in progress) before it cancels the subscription, so once it has begun the listener is
// never called again.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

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

class RQuote_Data : public RQuoteData_Parser::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Response thread, outside the quotes lock: the quotes of the codes changed, one call per
        // reply (a code may come several times).
        virtual void onIndexQuotes(const juce::StringArray& codes) = 0;
    };

    static const std::vector<std::string>& indexCodes();

    // Subscribes at once; the listener may be called from then on and must outlive this.
    explicit RQuote_Data(Listener& listener, QuoteFeed& feed = QuoteFeed::dataModule());
    ~RQuote_Data() override;

    // Subscribes again; the new request is made before the old one ends.
    void subscribe();
    // Copies the stored quote of the code into out; out stays as it was without one.
    void getQuote(const juce::String& code, TickerQuote& out);
    int getRequestId() const noexcept { return subscription.requestId(); }

    void onQuotes(const Dyna* records, int count) override;

private:
    Listener& listener;
    QuoteFeed& feed;
    std::shared_ptr<RQuoteData_Parser> parser;
    std::mutex quotesLock;
    std::map<juce::String, TickerQuote> quotes;
    Subscription subscription;
};
