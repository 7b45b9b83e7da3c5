// The quote holders and the tick models against a data module that answers on a thread of its
// own, as the real one does: replies keep coming while the message thread switches securities,
// pages, copies for painting and destroys models. Built once more with ThreadSanitizer
// (tools/tsan.sh).
#include <thread>

#include "detail_test_support.h"

#include "minute/detail/stock_info_data.h"
#include "minute/ticks/tick_graph_data.h"

using namespace detail_test;

namespace {

// Answers the requests of the moment from its own thread until stopped.
class AnsweringModule {
public:
    template <class Answer>
    explicit AnsweringModule(Answer answer)
        : thread([this, answer] {
              while (!stop) {
                  answer();
                  ++rounds;
                  std::this_thread::yield();
              }
          }) {}
    ~AnsweringModule() { finish(); }

    void finish() {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    // Lets the module answer a few more times.
    void waitRounds(int n) const {
        const int until = rounds + n;
        while (rounds < until && !stop)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread thread;
};

// Counts notifications, and those that come after its owner said the notifier was gone.
class Witness : public CStockInfoDataBase::Listener, public CTick_Data::Listener {
public:
    void onDataChanged() override { note(); }
    void onTicksChanged() override { note(); }
    void note() {
        ++calls;
        if (gone)
            ++late;
    }
    std::atomic<int> calls{0};
    std::atomic<int> late{0};
    std::atomic<bool> gone{false};
};

class DetailThreads : public ::testing::Test {
protected:
    DetailThreads() {
        source.addSecurity("SH600000", "A");
        source.addSecurity("SH000001", "I", true);
        source.addSecurity("SZ000001", "B");
    }

    // Replies of every kind to every request made so far.
    void answerAll() {
        Dyna quote{};
        copyText(quote.Obj, "SH600000");
        quote.ZuiXinJia = 10.0;
        BlockStatInfo stats{};
        stats.ShangZhangJiaShu = 3;
        FiveOrder book{};
        book.WeiTuoMaiRuJia[0] = 10.0;
        for (const auto& r : source.requestsOf("quote"))
            replyOne(r, RequestKind::DynaQuote, quote);
        for (const auto& r : source.requestsOf("blockstat"))
            replyOne(r, RequestKind::BlockStat, stats);
        for (const auto& r : source.requestsOf("book"))
            replyOne(r, RequestKind::FiveLevel, book);
    }

    StubSource source;
};

TEST_F(DetailThreads, HoldersSwitchAndCopyWhileRepliesArrive) {
    Witness witness;
    CStockInfoData holder(source);
    CStockInfoFiveData five(source);
    holder.setListener(&witness);
    five.setListener(&witness);
    holder.setCode("SH600000");
    five.setCode("SH600000");
    AnsweringModule module([this] { answerAll(); });
    const char* const codes[] = {"SH000001", "SZ000001", "SH600000"};
    for (int round = 0; round < 300; ++round) {
        holder.setCode(codes[round % 3]);
        five.setCode(codes[round % 3]);
        Dyna d;
        BlockStatInfo b;
        FiveOrder f;
        holder.copyDyna(&d);
        holder.copyBlockStat(&b);
        five.copyFiveOrder(&f);
    }
    module.waitRounds(2);
    module.finish();
    EXPECT_GT(witness.calls, 0);
}

// A delivery in progress keeps the adapter alive: the holder must not be reached once its
// destructor has returned, however the replies and the destruction interleave.
TEST_F(DetailThreads, AHolderDestroyedDuringADeliveryIsNeverReachedAfterwards) {
    for (int round = 0; round < 200; ++round) {
        Witness witness;
        auto holder = std::make_unique<CStockInfoData>(source);
        holder->setListener(&witness);
        holder->setCode("SH000001");
        AnsweringModule module([this] { answerAll(); });
        module.waitRounds(1);
        holder.reset();
        witness.gone = true;
        module.waitRounds(2);
        module.finish();
        ASSERT_EQ(witness.late, 0) << round;
    }
}

TEST_F(DetailThreads, TickModelsPageAndCopyWhileTradesArrive) {
    Witness witness;
    CTick_Data model(source);
    CTickGraph_Data levels(source);
    model.setListener(&witness);
    levels.setListener(&witness);
    model.setRowCount(20);
    model.setCode("SH600000");
    levels.setCode("SH600000");
    std::atomic<std::int64_t> next{kMorningOpen};
    AnsweringModule module([&] {
        const std::int64_t from = next.fetch_add(3);
        const auto batch = ticks("SH600000", from, 3, 10.0 + static_cast<double>(from % 7) / 100);
        for (const auto& r : source.requestsOf("ticks"))
            reply(r, RequestKind::Ticks, batch);
        for (const auto& r : source.requestsOf("history"))
            reply(r, RequestKind::Ticks, ticks("SH600000", r.endTime - r.count, r.count));
    });
    for (int round = 0; round < 300; ++round) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        if (round % 3 == 0)
            model.pageUp();
        else
            model.pageDown();
        model.setRowCount(10 + round % 20);
        levels.pageUp();
        std::deque<TickItem> rows;
        model.copyWindow(rows);
        PriceLevels shown;
        levels.copyWindow(shown);
        (void)levels.getMaxVolume();
    }
    module.finish();
    deliverPostedMessages();

    // The store stays in time order without a trade twice.
    const int n = model.size();
    model.setRowCount(n + 2);
    std::deque<TickItem> all;
    model.copyWindow(all);
    for (std::size_t k = 1; k < all.size(); ++k)
        ASSERT_LT(all[k - 1].ShiJian, all[k].ShiJian) << k;
    EXPECT_GT(levels.size(), 0);
}

TEST_F(DetailThreads, ATickModelDestroyedDuringADeliveryIsNeverReachedAfterwards) {
    for (int round = 0; round < 200; ++round) {
        Witness witness;
        auto model = std::make_unique<CTick_Data>(source);
        model->setListener(&witness);
        model->setRowCount(10);
        model->setCode("SH600000");
        model->setRowCount(10);
        AnsweringModule module([this] {
            for (const auto& r : source.requestsOf("ticks"))
                reply(r, RequestKind::Ticks, ticks("SH600000", kMorningOpen, 5));
        });
        module.waitRounds(1);
        model.reset();
        witness.gone = true;
        module.waitRounds(2);
        module.finish();
        ASSERT_EQ(witness.late, 0) << round;
    }
}

}  // namespace
