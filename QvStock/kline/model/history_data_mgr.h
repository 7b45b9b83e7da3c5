// The bars that indicator formulas read of other securities and periods than their chart's: one
// live subscription per security, period and price adjustment asked for, with all its bars
// merged into one series, handed out as copies. One manager serves the whole program.
//
// Threads. getKline runs on the thread that runs the formulas (the message thread); replies
// arrive on the data module's response thread. One lock guards the list of series and their
// bars; no call to the data module is made with it held, so a reply that comes back while the
// subscription is still being made (even on the same thread) never waits for it. A series is
// listed before it is subscribed, and a reply that arrives before its request id is known is
// kept until the id is, so the first reply is never lost. Replies are filed by request id: two
// adjustments of one security and period stay apart.
//
// Series are only added: each stays subscribed, with all its bars, until the manager ends. A
// series whose subscription is sent again after a lost connection starts afresh: its bars are
// forgotten, and the next reply, the whole series again, fills them.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <juce_core/juce_core.h>

#include "QvData2/subscription.h"
#include "kline/model/bar_store.h"
#include "kline/model/kdata_parse.h"
#include "kline/model/kline_service.h"

// One cached series.
struct stHistoryData_t {
    juce::String code;
    int period = 0;
    int adjustment = 0;
    Subscription subscription; // holds no id until the subscription has returned it (or when none was sent)
    bool awaitingId = true;    // the subscription is being made
    BarSequence bars;          // oldest first
};

class CK_HistoryDataMgr : public KData_Parse::Listener {
public:
    // Every series asks for this many bars: a security's whole history in the period.
    static constexpr int allBars = 1000000;

    // The program's manager, over the data module; made on first use.
    static CK_HistoryDataMgr* getInstance();

    explicit CK_HistoryDataMgr(std::shared_ptr<KLineService> service);
    // Ends every subscription; no reply reaches the manager once this has begun.
    ~CK_HistoryDataMgr() override;

    CK_HistoryDataMgr(const CK_HistoryDataMgr&) = delete;
    CK_HistoryDataMgr& operator=(const CK_HistoryDataMgr&) = delete;

    // out becomes a copy of the series' bars, and their number is returned. The first call for
    // a series subscribes it and returns 0 with out left as it was; later calls give what has
    // arrived by then (nothing tells the caller when bars arrive: its next run sees them).
    int getKline(const juce::String& code, int period, int adjustment, BarSequence& out);

    // The data module's thread.
    void onKLineData(int requestId, const juce::String& code, int param, BarRun run) override;
    void onKLineEmpty(int) override {}
    void onResent(int requestId) override;

    // Merges a run into a series' bars: a run that starts at a stored bar's time replaces the
    // bars from there on (as many as it has), one that ends at a stored bar's time goes in front
    // (stored bars kept where both have one), one after the last bar is appended; any other run
    // is dropped. Previous closes follow the bars they come after. Returns false when dropped.
    // For a week or month period (index), a run after the last bar but in its calendar week or
    // month replaces that bar (the same bar under a later day's stamp); -1 joins by time alone.
    static bool mergeRun(BarSequence& bars, BarRun run, int period = -1);

private:
    // A reply that came before its request id was known.
    struct EarlyReply {
        int requestId;
        BarRun run;
    };

    void requestKline(const juce::String& code, int period, int adjustment);
    std::shared_ptr<stHistoryData_t> find(const juce::String& code, int period, int adjustment) const;

    const std::shared_ptr<KLineService> service;
    const std::shared_ptr<KData_Parse> parser;

    mutable std::mutex lock;
    std::vector<std::shared_ptr<stHistoryData_t>> entries;
    std::vector<EarlyReply> earlyReplies;
    int subscribing = 0;
};
