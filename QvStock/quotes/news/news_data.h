// The latest market news of the rolling news: asked of the data module when made and on every
// refresh, at most 8 items a time; the ten items with the largest ids ever received are kept
// (an item with an empty title, or whose id is held already, is skipped). New items are told to
// the listener on the data module's response thread, where it only posts to itself.
//
// Threads: RNewsDataParser's recv, CRNewsData::onNews and the listener run on the data module's
// response thread and touch the items under the news lock; copyNews takes the same lock. The
// destructor detaches the receiver (waiting for a reply in progress) before it drops the
// request's handle, so once it has begun the listener is never called again.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include <juce_core/juce_core.h>

#include "QvData2/callbacks.h"
#include "QvData2/records.h"
#include "QvData2/subscription.h"
#include "quotes/model/record_receiver.h"

// What the news asks of the data module; tests give their own. hold(id, receiver) gives the
// handle that unsubscribes a request when dropped.
class NewsFeed : public HandsOutSubscriptions<NewsFeed> {
public:
    virtual ~NewsFeed() = default;

    static NewsFeed& dataModule();

    // One request for the latest news (market news records); the request id.
    virtual int requestNews(std::weak_ptr<Quote_recv_callback> receiver) = 0;
    virtual void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) = 0;
};

// The receiver of news replies (market news): every other reply is ignored.
class RNewsDataParser : public RecordReceiver<NewsItem> {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // Response thread; the records are valid during the call only.
        virtual void onNews(const NewsItem* items, int count) = 0;
    };

    explicit RNewsDataParser(Listener* listener) : RecordReceiver<NewsItem>(RequestKind::MarketNews), listener(listener) {}

protected:
    void deliver(const NewsItem* items, int count) override { listener->onNews(items, count); }

private:
    Listener* const listener;
};

class CRNewsData : public RNewsDataParser::Listener {
public:
    static constexpr size_t keptItems = 10;

    class Listener {
    public:
        virtual ~Listener() = default;
        // Response thread, outside the news lock: items were added.
        virtual void onNewsChanged() = 0;
    };

    // Asks for the news at once; the listener may be called from then on and must outlive this.
    explicit CRNewsData(Listener& listener, NewsFeed& feed = NewsFeed::dataModule());
    ~CRNewsData() override;

    // Ends the previous request and asks again.
    void request();
    // Adds every kept item to out, by id.
    void copyNews(std::map<std::int64_t, NewsItem>& out);
    int getRequestId() const noexcept { return subscription.requestId(); }

    void onNews(const NewsItem* items, int count) override;

private:
    Listener& listener;
    NewsFeed& feed;
    std::shared_ptr<RNewsDataParser> parser;
    std::mutex newsLock;
    std::map<std::int64_t, NewsItem> news;
    Subscription subscription;
};

namespace news_text {

// The time shown before a title: "hh:mm" for an item of today (yyyy-mm-dd), else "mm-dd hh:mm".
juce::String timeLabel(const juce::String& timeText, const juce::String& today);
// The address a news link opens: an http or https address without its query and fragment;
// empty for any other address.
juce::String linkAddress(const juce::String& address);

}  // namespace news_text
