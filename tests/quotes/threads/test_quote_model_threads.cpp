// The quote model under replies from another thread, as the data module's response thread sends
// them: reads and window changes meanwhile, a listener replaced while replies arrive, and the
// model destroyed while its receiver is still held. Also built with ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../quote_doubles.h"
#include "quotes/model/quote_data.h"

namespace {

using namespace quote_doubles;

// The counter is atomic because the model calls the listener on the thread that delivers a reply,
// while the test's own thread reads the count.
class CountingListener : public CQuotationData::Listener {
public:
    void rowsChanged() override { ++calls; }
    void quotesChanged(const juce::StringArray& codes) override {
        // An empty code list is not counted, so the count rises only for a row change or a quote
        // change that names at least one code.
        if (!codes.isEmpty())
            ++calls;
    }
    std::atomic<int> calls{0};
};

std::vector<Dyna> someQuotes(int round) {
    std::vector<Dyna> quotes;
    for (int i = 0; i < 20; ++i)
        quotes.push_back(quote("SH6000" + std::to_string(10 + i), "n", 10.0 + round * 0.01));
    return quotes;
}

void send(Quote_recv_callback& receiver, int qid, unsigned short kind, const std::vector<Dyna>& records) {
    // The length is in bytes, not records, and the pointer is into the caller's vector, which must
    // live until recv returns.
    receiver.recv(qid, kind, 0, reinterpret_cast<const char*>(records.data()),
                  static_cast<int>(records.size() * sizeof(Dyna)));
}

TEST(QuoteModelThreads, RepliesWhileTheMessageThreadReadsAndScrolls) {
    RecordingFeed feed;
    CQuotationData model(feed);
    CountingListener listener;
    model.setListener(&listener);
    std::vector<ObjInfo> rows;
    for (const auto& q : someQuotes(0))
        rows.push_back(row(q.Obj, "n"));
    model.setRows(rows);
    model.setVisibleRange(0, 20);
    auto receiver = feed.lastReceiver();
    // Checked before the thread starts: a failed ASSERT returns from the test, and destroying a
    // thread that is still joinable would end the program.
    ASSERT_NE(receiver, nullptr);

    std::atomic<bool> stop{false};
    std::thread responses([&] {
        for (int round = 0; round < 300; ++round) {
            send(*receiver, 1, RequestKind::DynaQuote, someQuotes(round));
            // The list varies between 10 rows (round 0) and 19 (round 9), so the rows shrink and
            // grow under the reader.
            std::vector<ObjInfo> fresh(rows.begin(), rows.begin() + 10 + round % 10);
            receiver->recv(2, RequestKind::SecurityRows, 0, reinterpret_cast<const char*>(fresh.data()),
                           static_cast<int>(fresh.size() * sizeof(ObjInfo)));
        }
        stop = true;
    });
    int reads = 0;
    while (!stop) {
        Dyna out;
        std::vector<ObjInfo> visible;
        // Asks for rows 0 to 19 although a reply may have left only 10, so rows past the end are
        // read too; the result is ignored.
        model.getQuoteOfRow(reads % 20, out);
        model.getVisibleRows(visible);
        model.setVisibleRange(reads % 5, reads % 5 + 10);
        model.setPageSize(15 + reads % 10);
        ++reads;
    }
    responses.join();
    model.setListener(nullptr);
    EXPECT_GT(listener.calls.load(), 0);
}

TEST(QuoteModelThreads, AReplacedListenerIsNeverReachedAgain) {
    RecordingFeed feed;
    CQuotationData model(feed);
    model.setRows({row("SH600010", "n")});
    model.setVisibleRange(0, 1);
    auto receiver = feed.lastReceiver();
    std::atomic<bool> stop{false};
    std::thread responses([&] {
        for (int round = 0; !stop; ++round)
            send(*receiver, 1, RequestKind::DynaQuote, someQuotes(round));
    });
    for (int i = 0; i < 200; ++i) {
        auto listener = std::make_unique<CountingListener>();
        model.setListener(listener.get());
        std::this_thread::yield();
        model.setListener(nullptr);
        // Taken once setListener(nullptr) has returned, so a call that arrives or finishes later
        // shows up as a difference.
        const int seen = listener->calls;
        std::this_thread::yield();
        EXPECT_EQ(listener->calls.load(), seen) << "told after it was replaced";
        listener.reset();  // destroyed while replies go on
    }
    stop = true;
    responses.join();
}

TEST(QuoteModelThreads, TheReceiverOutlivesItsModelWithoutReachingIt) {
    RecordingFeed feed;
    CountingListener listener;
    std::shared_ptr<Quote_recv_callback> heldByTheDataModule;
    std::atomic<bool> started{false};
    std::atomic<bool> stop{false};
    // Declared outside the block so that the thread goes on sending after the model is gone.
    std::thread responses;
    {
        CQuotationData model(feed);
        model.setListener(&listener);
        model.setRows({row("SH600010", "n")});
        model.setVisibleRange(0, 1);
        heldByTheDataModule = feed.lastReceiver();
        responses = std::thread([&] {
            for (int round = 0; !stop; ++round) {
                send(*heldByTheDataModule, 1, RequestKind::DynaQuote, someQuotes(round));
                // Set after a send has returned, so at least one reply was delivered while the
                // model was alive.
                started = true;
            }
        });
        while (!started)
            std::this_thread::yield();
    }  // destroyed while a reply may be in progress: the destructor waits for it, then detaches
    const int seen = listener.calls;
    for (int i = 0; i < 50; ++i)
        std::this_thread::yield();
    stop = true;
    responses.join();
    EXPECT_EQ(listener.calls.load(), seen);
    EXPECT_FALSE(feed.cancelled().empty()) << "the subscription was cancelled";
}

}  // namespace
