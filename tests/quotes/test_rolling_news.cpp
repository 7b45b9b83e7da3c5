// The rolling news: which items are kept (ids, titles), their time labels, the addresses their
// links open, the strip's layout, pausing and dragging.
#include <gtest/gtest.h>

#include "frame/components/web_popup.h"
#include "quote_doubles.h"
#include "quotes/news/rolling_news.h"
#include "test_support/component_messages.h"
#include "look/text/utf8.h"

namespace {

using namespace quote_doubles;

// Keeps a running total that is never reset, so each check in a test counts the changes from all
// the deliveries before it.
class NewsListener : public CRNewsData::Listener {
public:
    void onNewsChanged() override { ++changes; }
    int changes = 0;
};

// Reads the kept news through a copy. The map iterates in ascending id order, so front() of the
// result is the smallest id held and back() the largest.
std::vector<std::int64_t> keptIds(CRNewsData& data) {
    std::map<std::int64_t, NewsItem> items;
    data.copyNews(items);
    std::vector<std::int64_t> ids;
    for (const auto& item : items)
        ids.push_back(item.first);
    return ids;
}

}  // namespace

TEST(NewsData, KeepsTheTenLargestIdsWithATitle) {
    RecordingNewsFeed feed;
    NewsListener listener;
    CRNewsData data(listener, feed);
    // Constructing the data already sends its first request, which is why the feed has a receiver
    // to hand out here.
    auto receiver = feed.lastReceiver();
    ASSERT_NE(receiver, nullptr);

    std::vector<NewsItem> first;
    for (std::int64_t id = 1; id <= 12; ++id)
        first.push_back(newsItem(id, "2024-01-03 09:30:00", "t"));
    // Id 13 is the largest of the batch, so it would be kept if titles were not looked at. Without
    // it, twelve items compete for ten places and ids 1 and 2 go.
    first.push_back(newsItem(13, "2024-01-03 09:31:00", ""));
    deliverRecords(*receiver, RequestKind::MarketNews, first);
    deliverPostedMessages();
    EXPECT_EQ(keptIds(data), (std::vector<std::int64_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))
        << "the smallest go; an empty title is skipped";
    EXPECT_EQ(listener.changes, 1);

    // Ids past 2^31: the newest news keeps the largest id.
    const std::int64_t large = 20240103000001LL;
    // With 3 to 12 held, the large id takes a place and pushes out 3, leaving 4 to 12 and itself.
    // Id 2 is below them all and finds no place.
    deliverRecords(*receiver, RequestKind::MarketNews, std::vector<NewsItem>{newsItem(large, "2024-01-03 10:00:00", "new"),
                                                       newsItem(2, "2024-01-03 08:00:00", "old")});
    deliverPostedMessages();
    EXPECT_EQ(keptIds(data).back(), large);
    EXPECT_EQ(keptIds(data).front(), 4) << "a dropped item does not come back";
    EXPECT_EQ(listener.changes, 2);

    // Replies that must leave the kept ids alone. The id in the second row is larger than 4, the
    // smallest held, so it would get in if the kind were not checked.
    const struct {
        const char* what;
        unsigned short kind;
        std::vector<NewsItem> items;
    } nothing[] = {
        {"ids already held", 14, {newsItem(12, "2024-01-03 09:30:00", "again")}},
        {"another kind", 15, {newsItem(99999999999LL, "2024-01-03 09:30:00", "x")}},
        {"no items", 14, {}},
    };
    for (const auto& reply : nothing) {
        deliverRecords(*receiver, reply.kind, reply.items);
        deliverPostedMessages();
        EXPECT_EQ(listener.changes, 2) << reply.what << ": no redraw";
    }

    // Asking again cancels the request made at construction, number 1, before a second one stands.
    data.request();
    EXPECT_EQ(feed.cancelled(), std::vector<int>{1});
    EXPECT_EQ(feed.requests().size(), 2u);
}

TEST(NewsText, TimeLabelsAndLinkAddresses) {
    // Labels are relative to the day passed below, 2024-01-03. The last row has the same month and
    // day in another year, so the whole date has to be compared, though the label leaves the year
    // out.
    const struct {
        const char* time;
        const char* label;
    } times[] = {
        {"2024-01-03 09:35:12", "09:35"},
        {"2024-01-02 14:58:00", "01-02 14:58"},
        {"2023-01-03 09:35:00", "01-03 09:35"},
    };
    for (const auto& t : times)
        EXPECT_EQ(news_text::timeLabel(t.time, "2024-01-03"), t.label) << t.time;

    // An empty result means the address is refused. An accepted one loses outer blanks, query and
    // fragment, and its scheme is matched in any case but kept as written.
    const struct {
        const char* address;
        const char* opened;
    } links[] = {
        {"https://news.qvmarket.local/20240103/240103001.html", "https://news.qvmarket.local/20240103/240103001.html"},
        {"http://news.example/a.html?token=abc&u=1", "http://news.example/a.html"},
        {"HTTPS://news.example/b#part", "HTTPS://news.example/b"},
        {" https://news.example/c ", "https://news.example/c"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://news.example/a", ""},
        {"https://", ""},
        {"news.example/a.html", ""},
        {"", ""},
    };
    for (const auto& link : links)
        EXPECT_EQ(news_text::linkAddress(link.address), link.opened) << link.address;
}

TEST(RollingNews, LinksStandSideBySideAndOpenOnlyWebAddresses) {
    std::vector<juce::String> opened;
    // Records addresses instead of opening them. The title is appended bare, so the expected text
    // below also proves that it is empty.
    web_popup::install([&opened](const juce::String& address, bool wrap, const juce::String& title) {
        opened.push_back(address + (wrap ? " wrapped" : "") + title);
    });
    NewsComponent strip;
    // Deliberately narrower than the links: setNews has to widen the strip itself.
    strip.setSize(10, 24);
    std::map<std::int64_t, NewsItem> items;
    items[2] = newsItem(2, "2024-01-03 09:35:00", "沪指震荡", "https://news.example/2.html?from=feed");
    items[1] = newsItem(1, "2024-01-02 15:00:00", "两市成交", "javascript:void(0)");
    strip.setNews(items, "2024-01-03");
    ASSERT_EQ(strip.getCount(), 2);
    EXPECT_EQ(strip.getLink(0).getButtonText(), utf8("01-02 15:00 两市成交")) << "ascending ids";
    EXPECT_EQ(strip.getLink(1).getButtonText(), utf8("09:35 沪指震荡"));
    EXPECT_EQ(strip.getLink(1).getX(), strip.getLink(0).getIdealWidth() + NewsComponent::linkGap);
    // There is no gap after the last link.
    EXPECT_EQ(strip.getWidth(), strip.getLink(0).getIdealWidth() + 60 + strip.getLink(1).getIdealWidth());

    // Link 0 is id 1 with the javascript address, so two clicks leave one recorded entry.
    strip.buttonClicked(&strip.getLink(0));
    strip.buttonClicked(&strip.getLink(1));
    EXPECT_EQ(opened, std::vector<juce::String>{"https://news.example/2.html wrapped"});
    // The installed function holds a reference to the local vector, so it is removed before that
    // goes out of scope.
    web_popup::install({});
}

TEST(RollingNews, PausedItStandsStillAndDraggedItWrapsAround) {
    RecordingNewsFeed feed;
    RollingNewsComponent ticker(feed);
    ticker.setSize(400, 24);
    EXPECT_FALSE(ticker.isRolling()) << "without news nothing rolls";
    auto receiver = feed.lastReceiver();
    ASSERT_NE(receiver, nullptr);
    deliverRecords(*receiver, RequestKind::MarketNews, std::vector<NewsItem>{newsItem(1, "2024-01-03 09:35:00", "新闻一"),
                                                       newsItem(2, "2024-01-03 09:36:00", "新闻二")});
    deliverPostedMessages();
    auto& strip = ticker.getStrip();
    EXPECT_EQ(strip.getCount(), 2);
    EXPECT_TRUE(ticker.isRolling()) << "a pass starts from the right edge";

    ticker.setPaused(true);
    EXPECT_FALSE(ticker.isRolling());
    const int stood = ticker.getStripX();
    ticker.startRolling();
    EXPECT_FALSE(ticker.isRolling()) << "nothing restarts it while paused";
    EXPECT_EQ(ticker.getStripX(), stood);
    ticker.setPaused(false);
    EXPECT_TRUE(ticker.isRolling());
    // Paused again, so that the drags alone move the strip in the checks below.
    ticker.setPaused(true);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Calls the handlers directly with a press at fromX and a move to toX; the strip shifts by the
    // difference.
    const auto drag = [&](float fromX, float toX) {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent down(source, {fromX, 10.0f}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &ticker, &ticker, now,
                                    {fromX, 10.0f}, now, 1, false);
        ticker.mouseDown(down);
        const juce::MouseEvent moved(source, {toX, 10.0f}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &ticker, &ticker, now,
                                     {fromX, 10.0f}, now, 1, true);
        ticker.mouseDrag(moved);
    };
    ticker.placeStrip(350);
    // 350 + 60 = 410 lies beyond the ticker's width of 400, so the strip goes to just outside the
    // left edge.
    drag(100.0f, 160.0f);
    EXPECT_EQ(ticker.getStripX(), -strip.getWidth()) << "past the right edge it comes back from the left";
    ticker.placeStrip(-strip.getWidth() + 10);
    // 20 to the left from -width + 10 gives -width - 10, wholly out of view, so it re-enters at x
    // = 400.
    drag(200.0f, 180.0f);
    EXPECT_EQ(ticker.getStripX(), 400) << "past the left edge it comes back from the right";
}
