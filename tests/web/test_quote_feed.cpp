// The web pages' shared quote feed: one subscription for the codes of all pages, held while any
// page holds them; deliveries to every listener with the push built once; no lock held while a
// listener sends, and a stalled host never holding the data module's thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

#include "web/browser/host_link.h"
#include "web/quote_feed/quotation_text.h"
#include "web_test_support.h"

namespace {

using namespace web_test;
using namespace std::chrono_literals;

// A page's listener: keeps every quote it is handed.
class Page : public Global_QuoteDataMgr::Listener {
public:
    // Runs on the delivering thread while the test may read from its own. The three vectors grow
    // under one lock, so the same index in each belongs to the same quote.
    void onQuote(const std::string& code, const Dyna& quote, const std::string& push) override {
        std::lock_guard<std::mutex> guard(lock);
        codes.push_back(code);
        pushes.push_back(push);
        prices.push_back(quote.ZuiXinJia);
    }
    // Returns a copy made under the lock, so the caller can compare it without holding anything.
    std::vector<std::string> receivedCodes() {
        std::lock_guard<std::mutex> guard(lock);
        return codes;
    }
    std::mutex lock;
    std::vector<std::string> codes;
    std::vector<std::string> pushes;
    std::vector<double> prices;
};

// Delivers packed records through the feed's receiver, as the data module's thread does.
void deliver(Global_QuoteDataMgr& feed, const std::vector<Dyna>& records, unsigned short kind = RequestKind::DynaQuote) {
    // The feed hands out a weak reference; the locked pointer keeps the receiver alive until the
    // worker has finished with it.
    const auto receiver = feed.getReceiver().lock();
    // A failure here leaves deliver() only; the calling test goes on and fails at its own checks.
    ASSERT_TRUE(receiver);
    std::thread worker([&] {
        // The records travel as raw bytes, so the length is the record count times sizeof(Dyna),
        // not the count itself.
        receiver->recv(2, kind, 0, reinterpret_cast<const char*>(records.data()),
                       static_cast<int>(records.size() * sizeof(Dyna)));
    });
    // Joining ends the delivery before deliver() returns, so tests can look at what the listeners
    // got straight away.
    worker.join();
}

// Listeners are shared pointers because the feed's interface takes them so. GoogleTest builds a
// new fixture for each test, so the two pages start with nothing received.
class QuoteFeed : public WebTest {
protected:
    std::shared_ptr<Page> page = std::make_shared<Page>();
    std::shared_ptr<Page> otherPage = std::make_shared<Page>();
};

// The steps run in order on one feed, each starting from the codes the earlier ones left. An empty
// call list means the change made no difference to the set of codes held by the pages together.
TEST_F(QuoteFeed, OneSubscriptionForTheCodesOfAllPages) {
    struct Step {
        const char* what;
        std::function<void(Global_QuoteDataMgr&)> act;
        std::vector<std::string> calls;
        std::vector<std::string> codes;
    };
    // Holders decide the outcome. After the third step page holds SH600000 and SZ000001, otherPage
    // holds SZ000001 and SH000001. Cancelling SZ000001 for page therefore changes nothing, while
    // removing otherPage drops both of its codes at once and leaves SH600000. The subscriptions
    // get the ids 2, 4 and 6, which the unsubscribe calls name.
    const std::vector<Step> steps{
        {"first codes", [&](auto& f) { f.registerCodes(page, {"SH600000", "SZ000001"}); },
         {"subscribe SH600000,SZ000001"}, {"SH600000", "SZ000001"}},
        {"a code twice, and an empty code", [&](auto& f) { f.registerCodes(page, {"SH600000", ""}); }, {},
         {"SH600000", "SZ000001"}},
        {"another page's new code renews the whole subscription",
         [&](auto& f) { f.registerCodes(otherPage, {"SZ000001", "SH000001"}); },
         {"unsubscribe 2", "subscribe SH600000,SZ000001,SH000001"}, {"SH600000", "SZ000001", "SH000001"}},
        {"a code no page holds", [&](auto& f) { f.cancelCodes(page, {"SZ399001"}); }, {},
         {"SH600000", "SZ000001", "SH000001"}},
        {"a page lets go of a code another still holds", [&](auto& f) { f.cancelCodes(page, {"SZ000001"}); }, {},
         {"SH600000", "SZ000001", "SH000001"}},
        {"a removed page releases its codes", [&](auto& f) { f.removeListener(otherPage); },
         {"unsubscribe 4", "subscribe SH600000"}, {"SH600000"}},
        {"the last code ends the subscription", [&](auto& f) { f.cancelCodes(page, {"SH600000"}); },
         {"unsubscribe 6"}, {}},
    };
    auto* feed = Global_QuoteDataMgr::getInstance();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*feed);
        // The calls are taken out as they are read, so each step is compared with its own calls
        // alone.
        EXPECT_EQ(feedData.takeCalls(), step.calls);
        EXPECT_EQ(feed->getCodes(), step.codes);
    }
    EXPECT_TRUE(feed->getRequestIds().empty());
}

// A page that asks for more codes than one request of the gateway takes (900 codes once made a
// frame the gateway closed the connection on, again and again) gets them in several requests.
TEST_F(QuoteFeed, ManyCodesAreSubscribedInRequestsThatTheGatewayTakes) {
    std::vector<std::string> many;
    // Codes SH600000 to SH600899, eight characters each. Joined by commas they make 900 * 8 + 899
    // = 8099 characters.
    for (int i = 0; i < 900; ++i)
        many.push_back("SH" + std::to_string(600000 + i));
    auto* feed = Global_QuoteDataMgr::getInstance();
    feed->registerCodes(page, many);
    const auto calls = feedData.takeCalls();
    ASSERT_EQ(calls.size(), 3u);
    std::vector<std::string> subscribed;
    for (const auto& call : calls) {
        // Searching backwards from position 0 can match at the start only, so this is a test for
        // the prefix. The prefix has 10 characters, which the substr below cuts off.
        ASSERT_EQ(call.rfind("subscribe ", 0), 0u) << call;
        const auto list = call.substr(10);
        // The bound is compared with the length of the joined list, so it counts characters with
        // their commas, not codes.
        EXPECT_LE(list.size(), Global_QuoteDataMgr::kMaxCodesPerRequest);
        const auto pieces = juce::StringArray::fromTokens(juce::String(list), ",", "");
        for (const auto& piece : pieces)
            subscribed.push_back(piece.toStdString());
    }
    // Joining the pieces again must give the same list: no code lost at a boundary between
    // requests, none sent twice, and the order kept.
    EXPECT_EQ(subscribed, many);
    // One id is kept for each of the three requests, since ending the subscription takes an
    // unsubscribe for every one of them.
    EXPECT_EQ(feed->getRequestIds(), (std::vector<int>{2, 4, 6}));

    // Dropping one code of 900 renews the whole subscription, so all three requests end before
    // anything new is asked for. What follows the first three calls is left open here.
    feed->cancelCodes(page, {"SH600000"});
    const auto renewed = feedData.takeCalls();
    ASSERT_GE(renewed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(renewed.begin(), renewed.begin() + 3),
              (std::vector<std::string>{"unsubscribe 2", "unsubscribe 4", "unsubscribe 6"}));
}

// Listening is separate from holding codes: page never registers a code and still gets every
// quote, and registerCodes alone is enough to make otherPage a listener. Adding page twice must
// not double its deliveries.
TEST_F(QuoteFeed, EveryListenerGetsEveryQuoteOnceWithOnePushForAll) {
    auto* feed = Global_QuoteDataMgr::getInstance();
    feed->addListener(page);
    feed->addListener(page);
    feed->registerCodes(otherPage, {"SH600000"});
    const auto quote = quoteOf("SH600000", 10.5, 10.0);
    // Nobody registered SZ000001, yet it is passed on: the feed does not filter a delivery by the
    // codes held. The middle record has an empty code and is skipped.
    deliver(*feed, {quote, quoteOf("", 1, 1), quoteOf("SZ000001", 9.9, 10.0)});
    deliver(*feed, {quote}, RequestKind::KlineBars);

    EXPECT_EQ(page->receivedCodes(), (std::vector<std::string>{"SH600000", "SZ000001"}))
        << "once each, a record without a code left out, other kinds of reply ignored";
    EXPECT_EQ(otherPage->receivedCodes(), page->receivedCodes()) << "every code to every listener";
    EXPECT_EQ(page->pushes[0], quotation_text::push("SH600000", quote));
    EXPECT_EQ(page->prices, (std::vector<double>{10.5, 9.9}));

    feed->removeListener(page);
    deliver(*feed, {quote});
    EXPECT_EQ(page->receivedCodes().size(), 2u) << "a removed listener gets nothing more";
}

// A page that takes a delivery whole, as a page's host link does: the texts of one delivery must
// not carry anything of a larger one before it on the same thread.
TEST_F(QuoteFeed, AWholeDeliveryGoesToEachListenerOnceInOrder) {
    // Overrides onQuotes, which the feed calls with a whole delivery. A listener without that
    // override, such as Page, gets the same quotes through onQuote instead.
    class DeliveryPage : public Global_QuoteDataMgr::Listener {
    public:
        void onQuote(const std::string&, const Dyna&, const std::string&) override { ++singleCalls; }
        void onQuotes(const std::shared_ptr<const Global_QuoteDataMgr::Quotes>& delivered) override {
            // Copied into strings of its own, so the later checks do not depend on the delivery's
            // storage still being there.
            std::vector<std::string> texts(delivered->pushes.begin(), delivered->pushes.end());
            std::vector<std::string> codes;
            for (const auto& item : delivered->quotes)
                codes.push_back(item.code);
            deliveries.push_back({codes, texts});
        }
        // Stays 0 if a listener that takes whole deliveries is not also called for the single
        // quotes.
        int singleCalls = 0;
        std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> deliveries;
    };
    auto wholePage = std::make_shared<DeliveryPage>();
    auto* feed = Global_QuoteDataMgr::getInstance();
    feed->registerCodes(wholePage, {"SH600000", "SZ000001"});
    feed->registerCodes(page, {"SH600000"});
    const auto first = quoteOf("SH600000", 10.5, 10.0), second = quoteOf("SZ000001", 9.9, 10.0);
    const std::vector<Dyna> large{first, quoteOf("", 1, 1), second}, small{second};
    const auto receiver = feed->getReceiver().lock();
    // Both deliveries run on one thread on purpose. deliver() starts a new thread per call and
    // would miss anything kept per thread from the larger delivery.
    std::thread dataThread([&] {
        for (const auto* records : {&large, &small})
            receiver->recv(2, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(records->data()),
                           static_cast<int>(records->size() * sizeof(Dyna)));
    });
    dataThread.join();

    ASSERT_EQ(wholePage->deliveries.size(), 2u);
    EXPECT_EQ(wholePage->singleCalls, 0);
    EXPECT_EQ(wholePage->deliveries[0].first, (std::vector<std::string>{"SH600000", "SZ000001"}));
    EXPECT_EQ(wholePage->deliveries[0].second, (std::vector<std::string>{quotation_text::push("SH600000", first),
                                                                        quotation_text::push("SZ000001", second)}));
    // The larger delivery had two quotes. A second entry here would be one of them left behind.
    EXPECT_EQ(wholePage->deliveries[1].first, std::vector<std::string>{"SZ000001"});
    EXPECT_EQ(wholePage->deliveries[1].second, std::vector<std::string>{quotation_text::push("SZ000001", second)});
    EXPECT_EQ(page->receivedCodes(), (std::vector<std::string>{"SH600000", "SZ000001", "SZ000001"}))
        << "a page taking quotes one by one gets the same quotes";
    feed->removeListener(wholePage);
}

// A page's host may still be writing a delivery out when the next one comes: the next one must
// leave it as it was, and a delivery let go of is filled again with nothing of the last one left.
TEST_F(QuoteFeed, ADeliveryKeptByAListenerStaysAsItWas) {
    // Holding the shared pointer is what marks a delivery as still in use; dropping it gives the
    // feed leave to reuse the storage.
    class KeepingPage : public Global_QuoteDataMgr::Listener {
    public:
        void onQuote(const std::string&, const Dyna&, const std::string&) override {}
        void onQuotes(const std::shared_ptr<const Global_QuoteDataMgr::Quotes>& delivered) override {
            kept.push_back(delivered);
        }
        std::vector<std::shared_ptr<const Global_QuoteDataMgr::Quotes>> kept;
    };
    auto keeping = std::make_shared<KeepingPage>();
    auto* feed = Global_QuoteDataMgr::getInstance();
    feed->registerCodes(keeping, {"SH600000", "SZ000001"});
    const auto first = quoteOf("SH600000", 10.5, 10.0), second = quoteOf("SZ000001", 9.9, 10.0),
               third = quoteOf("SH600000", 10.7, 10.0);
    deliver(*feed, {first, second});
    deliver(*feed, {third});
    ASSERT_EQ(keeping->kept.size(), 2u);
    // Looked at after the second delivery. Had its storage been reused, it would now hold one
    // quote at 10.7 instead of two, the first at 10.5.
    const auto& older = *keeping->kept[0];
    ASSERT_EQ(older.quotes.size(), 2u);
    // The text is reachable in two ways, through the quote's own push and through the pushes list;
    // both have to have survived.
    EXPECT_EQ(older.quotes[0].push, quotation_text::push("SH600000", first));
    EXPECT_EQ(std::string(older.pushes[1]), quotation_text::push("SZ000001", second));
    EXPECT_EQ(std::string(keeping->kept[1]->pushes.at(0)), quotation_text::push("SH600000", third));

    // Both let go of: the feed fills their room again.
    keeping->kept.clear();
    // Two single deliveries, both kept again, followed by one of two quotes. Sizes go from 2 to 1
    // and back to 2, so leftovers and missing entries would both show.
    for (const auto& quote : {second, first})
        deliver(*feed, {quote});
    deliver(*feed, {third, second});
    ASSERT_EQ(keeping->kept.size(), 3u);
    const auto& last = *keeping->kept[2];
    EXPECT_EQ(std::vector<std::string>(last.pushes.begin(), last.pushes.end()),
              (std::vector<std::string>{quotation_text::push("SH600000", third), quotation_text::push("SZ000001", second)}));
    EXPECT_EQ(std::string(keeping->kept[0]->pushes.at(0)), quotation_text::push("SZ000001", second));
    EXPECT_EQ(std::vector<std::string>(keeping->kept[1]->pushes.begin(), keeping->kept[1]->pushes.end()),
              std::vector<std::string>{quotation_text::push("SH600000", first)})
        << "a delivery of two filled again with one";
    feed->removeListener(keeping);
}

// A listener that stays inside its call until told to leave.
class StuckPage : public Global_QuoteDataMgr::Listener {
public:
    // Blocks the delivering thread inside the listener. The wait gives up this class's own mutex,
    // which lets waitInside() and release() take it meanwhile.
    void onQuote(const std::string&, const Dyna&, const std::string&) override {
        std::unique_lock<std::mutex> guard(lock);
        inside = true;
        changed.notify_all();
        changed.wait(guard, [this] { return released; });
    }
    // Gives up after 10 seconds without reporting it, so the caller has to check inside
    // afterwards.
    void waitInside() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, 10s, [this] { return inside; });
    }
    // The flag is never reset, so calls that come after the release pass straight through.
    void release() {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false;
    bool released = false;
};

TEST_F(QuoteFeed, NoLockIsHeldWhileAListenerSends) {
    auto* feed = Global_QuoteDataMgr::getInstance();
    auto stuck = std::make_shared<StuckPage>();
    feed->registerCodes(stuck, {"SH600000"});
    const auto receiver = feed->getReceiver().lock();
    const auto quote = quoteOf("SH600000", 10.5, 10.0);
    // The record is passed by address, so quote must outlive the thread; the join below sees to
    // that.
    std::thread dataThread([&] { receiver->recv(2, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(&quote), sizeof(quote)); });
    stuck->waitInside();
    ASSERT_TRUE(stuck->inside);

    // The message thread changes the listeners and the codes meanwhile, without waiting.
    auto changes = std::async(std::launch::async, [&] {
        // Covers a registration, a removal and an addition, each of which would hang here if the
        // delivery held a lock they need.
        feed->registerCodes(page, {"SZ000001"});
        feed->removeListener(page);
        feed->addListener(otherPage);
    });
    // The result is taken before the release. Afterwards the changes would get through even if a
    // lock had been held.
    const bool done = changes.wait_for(10s) == std::future_status::ready;
    // The release has to come before the join, which would otherwise wait forever on the blocked
    // listener.
    stuck->release();
    dataThread.join();
    EXPECT_TRUE(done) << "a listener's send held the feed's lock";
}

TEST_F(QuoteFeed, AStalledHostNeverHoldsTheDataModulesThread) {
    ::setenv("QV_FAKE_HOST_MODE", "mute", 1);
    auto* view = startedView();
    auto link = view->getHostLink().lock();
    ASSERT_TRUE(link);
    // The page's listener hands every delivery to the host, which reads nothing.
    class HostPage : public Global_QuoteDataMgr::Listener {
    public:
        explicit HostPage(std::shared_ptr<HostLink> hostLink) : host(std::move(hostLink)) {}
        // Counts a refused text instead of trying again, so the caller is not kept waiting.
        void onQuote(const std::string&, const Dyna&, const std::string& push) override {
            (host->send(push) ? taken : refused)++;
        }
        // Passes the delivery itself along with a pointer into it, so the receiving side can hold
        // on to the owner of the texts. The return value is how many were queued; the rest count
        // as refused.
        void onQuotes(const std::shared_ptr<const Global_QuoteDataMgr::Quotes>& delivered) override {
            const auto count = delivered->pushes.size();
            const auto queued = host->sendAll(delivered, delivered->pushes.data(), count);
            taken += static_cast<int>(queued);
            refused += static_cast<int>(count - queued);
        }
        std::shared_ptr<HostLink> host;
        // Atomic because the delivering thread adds to them while the test thread reads them.
        std::atomic<int> taken{0}, refused{0};
    };
    auto hostPage = std::make_shared<HostPage>(link);
    auto* feed = Global_QuoteDataMgr::getInstance();
    feed->registerCodes(hostPage, {"SH600000"});

    // More than the channel keeps for a host: 8 MiB of pushes of about 300 bytes.
    std::vector<Dyna> records(40000, quoteOf("SH600000", 10.5, 10.0));
    const auto receiver = feed->getReceiver().lock();
    // Runs apart from the test thread, so a blocked receiver shows up as a timeout below.
    auto delivery = std::async(std::launch::async, [&] {
        receiver->recv(2, RequestKind::DynaQuote, 0, reinterpret_cast<const char*>(records.data()),
                       static_cast<int>(records.size() * sizeof(Dyna)));
    });
    ASSERT_EQ(delivery.wait_for(30s), std::future_status::ready) << "the data module's thread waited for the host";
    EXPECT_GT(hostPage->taken.load(), 0);
    // 40,000 pushes of about 300 bytes are some 12,000,000 bytes against a limit of 8,388,608, so
    // roughly 28,000 fit and the remainder must be refused.
    EXPECT_GT(hostPage->refused.load(), 0) << "what the host does not take is dropped, not waited for";
    feed->removeListener(hostPage);
}

}  // namespace
