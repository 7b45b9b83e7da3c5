/*
 * Merges news replies into a small map sorted by id, and turns the raw time and address texts of
 * an item into what is shown and opened. A reply goes from the parser to onNews, which changes the
 * map and then tells the listener; copyNews hands the result to whichever thread asks.
 */
#include "quotes/news/news_data.h"

#include <cstring>
#include <vector>

#include "QvData2/Qvdata.h"

namespace {

class DataModuleNews : public NewsFeed {
public:
    int requestNews(std::weak_ptr<Quote_recv_callback> receiver) override { return Qvdata_getNews(receiver); }
    void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) override {
        Qvdata_unsubscribe(requestId, receiver);
    }
};

}  // namespace

NewsFeed& NewsFeed::dataModule() {
    static DataModuleNews feed;
    return feed;
}

CRNewsData::CRNewsData(Listener& listenerToTell, NewsFeed& newsFeed)
    : listener(listenerToTell), feed(newsFeed), parser(std::make_shared<RNewsDataParser>(this)) {
    request();
}

CRNewsData::~CRNewsData() {
    parser->detach();
    subscription.reset();
}

void CRNewsData::request() {
    // The new request is made before the assignment drops the old handle, so both may answer for a
    // moment; onNews skips ids it already holds.
    subscription = feed.hold(feed.requestNews(parser), parser);
}

void CRNewsData::copyNews(std::map<std::int64_t, NewsItem>& out) {
    std::lock_guard<std::mutex> guard(newsLock);
    out.insert(news.begin(), news.end());
}

void CRNewsData::onNews(const NewsItem* items, int count) {
    bool added = false;
    {
        std::lock_guard<std::mutex> guard(newsLock);
        for (int i = 0; i < count; ++i) {
            NewsItem item = items[i];
            // Works on a copy since the records are const; the forced terminator keeps the title
            // readable as a C string.
            item.title[sizeof(item.title) - 1] = '\0';
            if (item.title[0] == '\0' || news.count(item.id) > 0)
                continue;
            news.emplace(item.id, item);
            added = true;
            // The map's first entry has the smallest id: with 11 to 20 held, 21 pushes out 11.
            while (news.size() > keptItems)
                news.erase(news.begin());
        }
        added = added && !news.empty();
    }
    // Told after the lock is released, so a listener may call copyNews from here without a
    // deadlock.
    if (added)
        listener.onNewsChanged();
}

namespace news_text {

juce::String timeLabel(const juce::String& timeText, const juce::String& today) {
    if (timeText.substring(0, 10) == today)
        return timeText.substring(11, 16);
    return timeText.substring(5, 16);
}

juce::String linkAddress(const juce::String& address) {
    const auto trimmed = address.trim();
    const auto rest = trimmed.fromFirstOccurrenceOf("://", false, false);
    const auto scheme = trimmed.upToFirstOccurrenceOf("://", false, false).toLowerCase();
    // Without "://" the scheme is the whole text, so a bare "http" would pass the comparison; the
    // contains test refuses it.
    if ((scheme != "http" && scheme != "https") || !trimmed.contains("://"))
        return {};
    const auto withoutQuery = trimmed.upToFirstOccurrenceOf("?", false, false).upToFirstOccurrenceOf("#", false, false);
    const auto host = rest.upToFirstOccurrenceOf("/", false, false).upToFirstOccurrenceOf("?", false, false)
                          .upToFirstOccurrenceOf("#", false, false);
    if (host.isEmpty() || withoutQuery.containsAnyOf(" \t\r\n"))
        return {};
    return withoutQuery;
}

}  // namespace news_text
