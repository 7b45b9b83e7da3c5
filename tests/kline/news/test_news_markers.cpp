// The news markers: requests per security and period, replies of the open request only, markers
// grouped by day and placed over the visible bars, the drop-down list and its links.
#include <atomic>
#include <thread>

#include "frame/components/web_popup.h"
#include "news/news_fixture.h"
#include "support/loaded_model.h"

namespace {

using namespace kline_test;

using NewsTest = PanelTest;

struct Strip {
    Strip() { strip.setBounds(0, 0, 400, InfoLandMine::stripHeight); }
    // The request number counts from 0 in the order of asking, while the ids listed by cancelled()
    // start at 1. Cancelled requests stay in the list and can still be answered, which is how late
    // replies are made. Messages are delivered before returning, so the markers can be checked
    // straight away.
    void answer(size_t request, const std::vector<NewsItem>& items, unsigned short kind = RequestKind::SecurityNews) {
        service->reply(service->requests().at(request), items, kind);
        deliverPostedMessages();
    }
    std::vector<int> days() const {
        std::vector<int> out;
        for (const auto& [day, marker] : strip.getMarkers())
            out.push_back(day);
        return out;
    }
    // A day without a marker throws here, which fails the test instead of reading through a
    // missing entry. Don't keep the reference across a new request, which clears the markers.
    ShowNews& marker(int day) const { return *strip.getMarkers().at(day); }

    std::shared_ptr<FakeNewsService> service = std::make_shared<FakeNewsService>();
    FixedBars bars;
    // Declared last because it is built from the two members above and must be destroyed before
    // them. Tests change the bars after this point and the strip sees the change.
    InfoLandMine strip{bars, service};
};

TEST_F(NewsTest, OnlyTheDailyChartOfAStockAsksForNews) {
    Strip s;
    s.bars.bars = twoWeeks();
    s.strip.requestNews("SH600000", 7);
    EXPECT_TRUE(s.service->requests().empty()) << "weekly";
    // The code is stored even though the weekly period sends no request.
    EXPECT_EQ(s.strip.getNewsData().getCode(), "SH600000");

    s.strip.requestNews("SH600000", 6);
    ASSERT_EQ(s.service->requests().size(), 1u);
    EXPECT_EQ(s.service->requests()[0].code, "SH600000");
    EXPECT_EQ(std::make_pair(s.service->requests()[0].start, s.service->requests()[0].count), std::make_pair(1, 1000));
    s.answer(0, {newsItem("2018-06-05 09:30:00", "a")});
    EXPECT_EQ(s.days(), std::vector<int>{20180605});

    // An index has no news: its markers go and the stock's open request is cancelled, so that its
    // late reply cannot bring them back.
    s.bars.index = true;
    s.strip.requestNews("SH000001", 6);
    deliverPostedMessages();
    EXPECT_EQ(s.service->requests().size(), 1u);
    EXPECT_EQ(s.service->cancelled(), std::vector<int>{1});
    // Dated 6 June, unlike the first item, so a marker made by this reply could not be mistaken
    // for one left from 5 June.
    s.answer(0, {newsItem("2018-06-06 09:30:00", "late")});
    EXPECT_TRUE(s.days().empty());
}

TEST_F(NewsTest, OnlyRepliesOfTheOpenRequestMakeMarkers) {
    Strip s;
    s.bars.bars = twoWeeks();
    s.strip.requestNews("SH600000", 6);
    s.strip.requestNews("SZ000001", 6);
    EXPECT_EQ(s.service->cancelled(), std::vector<int>{1}) << "the first security's request is cancelled";
    s.answer(0, {newsItem("2018-06-04 10:00:00", "old security")});
    EXPECT_TRUE(s.days().empty()) << "a late reply of the previous security";
    s.answer(1, {newsItem("2018-06-07 10:00:00", "b")});
    EXPECT_EQ(s.days(), std::vector<int>{20180607});

    s.strip.getNewsData().cancel();
    s.answer(1, {newsItem("2018-06-08 10:00:00", "after cancel")});
    // Looks at the records and not the markers. Zero means that the record from 7 June went with
    // the cancel and that the late one was not added.
    EXPECT_EQ(s.strip.getNewsData().getRecords().size(), 0u) << "a reply of a cancelled request";
}

TEST_F(NewsTest, OtherReplyKindsAddNothingButRebuild) {
    Strip s;
    s.bars.bars = twoWeeks();
    s.strip.requestNews("SH600000", 6);
    s.answer(0, {newsItem("2018-06-05 09:30:00", "a")});
    // The item is well formed, answers the open request and has a day of its own, so the reply
    // kind alone can keep it from making a second marker.
    s.answer(0, {newsItem("2018-06-06 09:30:00", "market news")}, 14);
    EXPECT_EQ(s.days(), std::vector<int>{20180605});
    s.service->reply(s.service->requests()[0], {});
    deliverPostedMessages();
    EXPECT_EQ(s.days(), std::vector<int>{20180605}) << "an empty reply changes nothing";
}

// The data module locks its weak pointer for a call; the loader may go while a reply is being
// delivered, on another thread.
TEST_F(NewsTest, AReplyInDeliveryNeverReachesADestroyedLoader) {
    // Strip is not used here because the loader has to be destroyed in the middle of the test,
    // while the service and the bars live on.
    auto service = std::make_shared<FakeNewsService>();
    FixedBars bars;
    auto strip = std::make_unique<InfoLandMine>(bars, service);
    strip->requestNews("SH600000", 6);
    // Taken before the strip goes: this strong reference keeps the receiver alive past its loader,
    // as a call in progress would.
    auto held = service->requests()[0].receiver.lock();
    ASSERT_NE(held, nullptr);
    const std::vector<NewsItem> items(50, newsItem("2018-06-05 09:30:00", "x"));
    std::atomic<bool> stop{false};
    std::thread replies([&] {
        // The receiver gets a raw pointer and a length in bytes, so the items must outlive the
        // thread. They do, since the thread is joined before the test ends.
        while (!stop)
            held->recv(1, RequestKind::SecurityNews, 0, reinterpret_cast<const char*>(items.data()), static_cast<int>(items.size() * sizeof(NewsItem)));
    });
    // Gives the thread time to get into its calls, so that the reset is likely to fall during a
    // delivery.
    juce::Thread::sleep(5);
    strip.reset();
    stop = true;
    replies.join();
    // One more reply after the join, which is certain to come after the loader's destruction
    // whatever the timing of the thread was.
    held->recv(1, RequestKind::SecurityNews, 0, reinterpret_cast<const char*>(items.data()), static_cast<int>(items.size() * sizeof(NewsItem)));
    deliverPostedMessages();
    // There is no value to compare: a reply that reached the destroyed loader would show as a
    // crash or a sanitizer report.
    SUCCEED() << "no reply reached the destroyed loader";
}

TEST_F(NewsTest, MarkersGroupByDayAndSitOverTheirBars) {
    Strip s;
    s.bars.bars = twoWeeks();
    s.strip.requestNews("SH600000", 6);
    // Seven items make five markers: the three of 5 June share one, including the item that has a
    // date but no time, and days outside the visible bars get theirs too.
    s.answer(0, {
                    newsItem("2018-06-01 09:30:00", "before the first visible bar"),
                    newsItem("2018-06-05 09:30:00", "one"),
                    newsItem("2018-06-05 13:00:00", "two"),
                    newsItem("2018-06-05", "three"),
                    newsItem("2018-06-09 10:00:00", "Saturday"),
                    newsItem("2018-06-11 08:00:00", "Monday"),
                    newsItem("2018-06-20 08:00:00", "after the last visible bar"),
                });
    EXPECT_EQ(s.days(), (std::vector<int>{20180601, 20180605, 20180609, 20180611, 20180620}));
    auto& three = s.marker(20180605);
    EXPECT_EQ(three.getItems().size(), 3u);
    EXPECT_TRUE(three.isVisible());
    EXPECT_EQ(three.getBounds().getCentre(), juce::Point<int>(30, 9));
    // Monday 11 June is the sixth bar, at 10 + 5 × 20 = 110.
    EXPECT_EQ(s.marker(20180611).getBounds().getCentre(), juce::Point<int>(110, 9));
    // Days before the first or after the last visible bar keep their markers, hidden and moved out
    // of the strip, so that a later layout can show them without another request.
    for (int parked : {20180601, 20180620}) {
        EXPECT_FALSE(s.marker(parked).isVisible()) << parked;
        EXPECT_EQ(s.marker(parked).getBounds().getCentre(), juce::Point<int>(-100, -100)) << parked;
    }
    // Saturday lies between two visible bars, Friday's at 90 and Monday's at 110, so being inside
    // the range is not enough: a marker needs a bar of its own day.
    EXPECT_FALSE(s.marker(20180609).isVisible()) << "a weekend day has no bar to show over";

    // A scroll: the window now ends on the Friday.
    s.bars.bars.pop_back();
    // Changing the bars does not tell the strip anything, so the layout is asked for here. It
    // works from the markers already there, with no new reply.
    s.strip.relayout();
    EXPECT_FALSE(s.marker(20180611).isVisible());
    EXPECT_FALSE(s.marker(20180609).isVisible());

    // A new request clears the markers before its reply comes.
    s.strip.requestNews("SH600000", 6);
    deliverPostedMessages();
    EXPECT_TRUE(s.days().empty());
}

// The candles' geometry over a real model: centres of the visible bars, days in local time.
TEST_F(NewsTest, AKLineModelGivesItsVisibleBarsByDay) {
    BarRun run;
    for (int d = 1; d <= 20; ++d) {
        // JUCE counts months from 0, so 5 is June. Each bar is stamped at local midnight in
        // seconds, which keeps the expected days the same in whatever time zone the test runs.
        run.push_back(priced(juce::Time(2018, 5, d, 0, 0).toMilliseconds() / 1000, 10, 11, 9, 10));
    }
    LoadedModel loaded(run, 10);
    KDataNewsBars source(loaded.model);
    std::vector<NewsBarSource::Bar> out;
    ASSERT_TRUE(source.visibleBars(168, out));
    ASSERT_EQ(out.size(), 10u);
    // The model shows the newest 10 of the 20 bars, so the first visible day is 11 June.
    EXPECT_EQ(out.front().day, 20180611);
    EXPECT_EQ(out.back().day, 20180620);
    // 168 / ((10 + 2) × 1.4) = 10 per bar, 4 gap: centres 5, 19, 33 ...
    EXPECT_EQ(out[0].x, 5);
    EXPECT_EQ(out[2].x, 33);
}

// Records the addresses that would open in the web popup, for as long as the object lives.
struct OpenedPages {
    OpenedPages() {
        web_popup::install([this](const juce::String& address, bool wrap, const juce::String& title) {
            opened.push_back(address);
            EXPECT_TRUE(wrap);
            EXPECT_TRUE(title.isEmpty());
        });
    }
    // The installed function holds a pointer to this object, so it has to be replaced before the
    // object goes.
    ~OpenedPages() { web_popup::install({}); }
    std::vector<juce::String> opened;
};

// The list closes from inside its own callbacks: a click, or the selection becoming empty. It
// used to be deleted there, under the list box that was still in the call.
TEST_F(NewsTest, TheListClosesAfterItsOwnCallbacksAndOpensOnlyWebPages) {
    // The order checked is that the list hides and the marker lets go of it during the callback,
    // while the list itself is deleted once messages are delivered.
    const struct {
        const char* url;
        bool opens;
    } links[] = {
        {"https://news.example.com/a.html?id=3", true},
        {"HTTP://news.example.com/b", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"http://", false},
        {"", false},
    };
    // Refused links go through the same steps as the others: the list closes all the same, and
    // only the record of opened pages differs.
    for (const auto& link : links) {
        OpenedPages pages;
        Strip s;
        s.bars.bars = twoWeeks();
        s.strip.requestNews("SH600000", 6);
        s.answer(0, {newsItem("2018-06-05 09:30:00", "标题", link.url)});
        auto& marker = s.marker(20180605);
        marker.mouseEnter(mouseAt(marker, {2, 2}));
        // A SafePointer turns null when its component is deleted, which lets the test tell a
        // hidden list from a deleted one.
        juce::Component::SafePointer<HintInfo> list(marker.getPopup());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->rowText(0), utf8("【新闻】标题"));
        list->listBoxItemClicked(0, mouseAt(*list, {5, 5}));
        EXPECT_NE(list, nullptr) << "still there inside the click";
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(marker.getPopup(), nullptr);
        EXPECT_FALSE(marker.isLit());
        deliverPostedMessages();
        EXPECT_EQ(list, nullptr) << "gone after the click returned";
        EXPECT_EQ(pages.opened, link.opens ? std::vector<juce::String>{juce::String(link.url)} : std::vector<juce::String>{})
            << link.url;
    }

    Strip s;
    s.bars.bars = twoWeeks();
    s.strip.requestNews("SH600000", 6);
    s.answer(0, {newsItem("2018-06-05 09:30:00", "a"), newsItem("2018-06-05 10:30:00", "b"),
                 newsItem("2018-06-05 11:30:00", "c"), newsItem("2018-06-06 11:30:00", "d")});
    auto& first = s.marker(20180605);
    first.mouseEnter(mouseAt(first, {2, 2}));
    juce::Component::SafePointer<HintInfo> list(first.getPopup());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getHeight(), 75) << "three items";
    EXPECT_EQ(list->getWidth(), 250);
    list->getList().selectRow(1);
    // A row is selected first because clearing an empty selection would change nothing and so
    // would not cause the callback.
    list->getList().deselectAllRows();
    EXPECT_NE(list, nullptr) << "still there inside the selection change";
    EXPECT_EQ(first.getPopup(), nullptr);

    // Moving on to the next marker closes the first one's list at once.
    first.mouseEnter(mouseAt(first, {2, 2}));
    auto& second = s.marker(20180606);
    // Checked without delivering messages in between: the first marker has to drop its list and
    // its light within this call.
    second.mouseEnter(mouseAt(second, {2, 2}));
    EXPECT_EQ(first.getPopup(), nullptr);
    EXPECT_FALSE(first.isLit());
    EXPECT_NE(second.getPopup(), nullptr);
    deliverPostedMessages();
}

TEST_F(NewsTest, AnnouncementsAreMarkedAsSuch) {
    auto item = newsItem("2018-06-05 09:30:00", "公告标题");
    // This field is what turns the label from news to announcement. The other item leaves it as
    // newsItem made it.
    item.reserved2 = 1;
    HintInfo list({newsItem("2018-06-05 09:30:00", "新闻标题"), item});
    EXPECT_EQ(list.rowText(0), utf8("【新闻】新闻标题"));
    EXPECT_EQ(list.rowText(1), utf8("【公告】公告标题"));
}

}  // namespace
