/*
 * Turns raw quote records into TickerQuotes and keeps the latest one per code in a map. The parser
 * passes each batch to onQuotes on the response thread, and other threads read the result through
 * getQuote; the two share only the locked map.
 */
#include "quotes/status/index_quotes.h"

#include <cstring>

#include "look/text/utf8.h"
#include "quotes/model/quote_data.h"

TickerQuote TickerQuote::of(const Dyna& record) {
    TickerQuote quote;
    quote.code = utf8Field(record.Obj, sizeof(record.Obj));
    quote.name = utf8Field(record.ZhongWenJianCheng, sizeof(record.ZhongWenJianCheng));
    quote.lastPrice = record.ZuiXinJia;
    quote.change = record.ZhangDie;
    quote.changeRate = record.ZhangFu;
    return quote;
}

const std::vector<std::string>& RQuote_Data::indexCodes() {
    static const std::vector<std::string> codes{"SH000001", "SZ399001", "SZ399006", "SH000300"};
    return codes;
}

// Subscribing waits for the constructor's body, when the lock and the map exist, because a reply
// may reach onQuotes at once.
RQuote_Data::RQuote_Data(Listener& listenerToTell, QuoteFeed& quoteFeed)
    : listener(listenerToTell), feed(quoteFeed), parser(std::make_shared<RQuoteData_Parser>(this)) {
    subscribe();
}

RQuote_Data::~RQuote_Data() {
    parser->detach();
    subscription.reset();
}

void RQuote_Data::subscribe() {
    subscription = feed.hold(feed.subscribeQuotes(CQuotationData::joinCodes(indexCodes(), ","), "", false, parser), parser);
}

void RQuote_Data::getQuote(const juce::String& code, TickerQuote& out) {
    if (code.isEmpty())
        return;
    std::lock_guard<std::mutex> guard(quotesLock);
    const auto found = quotes.find(code);
    if (found != quotes.end())
        out = found->second;
}

void RQuote_Data::onQuotes(const Dyna* records, int count) {
    juce::StringArray changed;
    {
        std::lock_guard<std::mutex> guard(quotesLock);
        for (int i = 0; i < count; ++i) {
            auto quote = TickerQuote::of(records[i]);
            // Taken before the move below empties the quote's strings.
            changed.add(quote.code);
            quotes[quote.code] = std::move(quote);
        }
    }
    // A batch without records is not told: StatusComponent::handleMessage reads an empty code list
    // as every index.
    if (!changed.isEmpty())
        listener.onIndexQuotes(changed);
}
