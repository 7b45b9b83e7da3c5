// The tick data model of one security, behind the tick lists (and, through CTickGraph_Data, the
// volume-by-price views): it subscribes the security's trades and its quote, whose previous close
// of the current trading day the views colour prices by, keeps every trade received in one
// store ordered by time, pages older trades in on demand, and keeps a window, the range of store
// positions the view shows. The window follows the newest trades (two rows kept free) until the
// user pages; a paged window stays where it is until paging down reaches the end again.
//
// Threads: onTicks runs on the data module's response thread and merges under the model's lock;
// a push of the subscription posts the model a typed change (data_rules/model_change.h), which
// it reads on the message thread to follow the newest trades; replies to history requests notify
// the listener directly on the data module's thread (the listener only hands over). Everything
// else runs on the message thread. The window positions are atomics; the
// store, the security record and the request ids are read and written under the lock.
//
// Replies are taken only for the current subscription and for history requests made since the
// last clear; a history request whose whole reply holds no trades marks the history exhausted.
// The subscription sent again after a lost connection clears what is held, as a new one would.
// Trades of another security are dropped. The trades held are of one trading day: when the market
// opens its next day while the subscription runs, that day's first trades start the store afresh,
// and a late reply of the day before is dropped.
//
// Lifetime: the receiver is detached (waiting for a delivery under way) before anything of the
// model goes; a model that derives detaches in its own destructor.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include <juce_events/juce_events.h>

#include "QvData2/detachable_receiver.h"
#include "data_rules/model_change.h"

#include "minute/detail/detail_source.h"

// What TickData_Recv forwards to: the model that made it.
class TickReplyListener {
public:
    virtual ~TickReplyListener() = default;
    virtual void onTicks(int qid, const void* data, unsigned size) = 0;
    virtual void onQuotes(int qid, const void* data, unsigned size) = 0;
    // The subscription qid is sent again on a new connection.
    virtual void onResent(int qid) = 0;
};

// The callback object the data module calls; forwards the trade and quote replies to its model
// until detached.
class TickData_Recv : public DetachableReceiver {
public:
    using Listener = TickReplyListener;

    explicit TickData_Recv(Listener* listener) : listener(listener) {}

    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override;
    void resent(int qid) override;

private:
    Listener* const listener;
};

class CTick_Data : public TickReplyListener, public juce::MessageListener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The window or what it shows changed; on any thread.
        virtual void onTicksChanged() = 0;
    };

    explicit CTick_Data(DetailSource& source = dataModuleDetailSource());
    ~CTick_Data() override;

    // The view, set right after it made the model.
    void setListener(Listener* newListener) { listener = newListener; }

    // Shows the code: cancels the subscription, clears everything, looks the code up and
    // subscribes its newest trades, as many as the view has rows. An empty code does nothing; a
    // code the code table lacks stores no trades.
    virtual void setCode(const juce::String& code);
    void unsubscribe();

    // Replies; on the data module's thread.
    void onTicks(int qid, const void* data, unsigned size) override;
    void onQuotes(int qid, const void* data, unsigned size) override;
    // The trades' subscription sent again starts afresh, as if new: everything held is cleared
    // (its next reply brings the day's newest trades again, and may be of another moment).
    void onResent(int qid) override;

    // The rows the view can show; refits the window and, when the store holds too few trades to
    // fill it, asks for older ones.
    virtual void setRowCount(int rows);
    // One page back (asking for older trades when the store has none), or forward; nothing while
    // the view shows no rows.
    virtual void pageUp();
    virtual void pageDown();
    virtual bool isAtFirst() const;
    virtual bool isAtLast();
    // Stored trades (price levels in CTickGraph_Data).
    virtual int size();
    virtual void clear();

    // Copies of the trades in the window (clamped to the store first); out untouched while there
    // is no window or nothing stored.
    void copyWindow(std::deque<TickItem>& out);

    const ObjInfo& getInfo() const { return info; }
    // The previous close of the current trading day, from the security's quote; the code table's
    // until the first quote comes (the code table's stays that of the day it was loaded).
    double getPrevClose() const;
    juce::String getCode() const;
    int getRowCount() const { return rowCount; }
    int getFirst() const { return first; }
    int getLast() const { return last; }
    bool isHistoryExhausted() const { return historyExhausted; }

    // A push of the subscription, on the message thread: a window that follows moves to the end.
    void handleMessage(const juce::Message& message) override;

protected:
    // Stops all deliveries and cancels the subscription; the first thing a derived model's
    // destructor does.
    void stop();
    // The window at the end of n entries: following, two rows free when there are more than two.
    void fitToEnd(int n);
    // Fits the window to a new row count: a window at the end of n entries stays there,
    // following; any other keeps its last position (or starts at 0 when there is no whole page).
    void refit(int n, int rows);
    void notify();
    // Any thread: a push of the subscription was merged.
    void postPush() { model_change::post(*this, Change::pushed); }
    // setCode with that many trades asked for.
    void show(const juce::String& code, int count);
    // Under the lock: how a batch stands to the trading day of the trades held. A batch of a later
    // day replaces them (the caller forgets what it held; the window follows the end again); the
    // first batch sets the day.
    enum class BatchDay { held, later, earlier };
    BatchDay dayOfBatch(const TickItem* ticks, std::size_t count);
    std::weak_ptr<Quote_recv_callback> callback() const { return receiver; }

    DetailSource& source;
    int rowCount = 0;
    // The id of the trades' subscription, which the response thread matches pushes against.
    std::atomic<int> subscriptionId{0};
    Subscription ticks;
    std::atomic<int> quoteId{0};
    Subscription quote;
    // Guards store, info, quotedPrevClose, historyRequests and the day held (and the price levels
    // of CTickGraph_Data).
    mutable std::mutex lock;
    ObjInfo info{};
    // 0 until the security's quote has told it.
    double quotedPrevClose = 0.0;
    Listener* listener = nullptr;
    std::shared_ptr<TickData_Recv> receiver;
    std::atomic<int> first{-1};
    std::atomic<int> last{-1};
    std::atomic<bool> historyExhausted{false};

private:
    enum class Change { pushed };

    void merge(const TickItem* ticks, std::size_t count);
    // Position of a stored trade of that time, -1 for none; among trades of one second the one
    // with the same running volume when there is one, else the first.
    int findTick(const TickItem& tick) const;
    void requestHistory(int count, std::int64_t endTime);
    // Whether qid is a history request of this security, and whether its reply brought trades.
    bool takeHistoryReply(int qid, unsigned size);

    std::deque<TickItem> store;
    // History requests made since the last clear, with whether trades came for each.
    std::map<int, bool> historyRequests;
    // The trading day (yyyymmdd) of the trades held; 0 while none is.
    int heldDay = 0;
};
