// The data model behind every intraday chart: one security's minute bars of one to five trading
// days (live) or of one past day, its trading periods, previous close and the price range of the
// shown days.
//
// Threads: every operation runs on the message thread except QuoteData::recv and onData, which
// the data module calls on its response thread. The receive side only stores under the model's
// lock and posts the model a Command (data_rules/model_change.h); the message thread rebuilds
// the shown days from that and tells the listener. Drawing reads the shown days, which only the
// message thread changes.
//
// Lifetime: the owner holds the model. The data module keeps weak pointers to the model's
// QuoteData adapter only; the destructor detaches the adapter (waiting for a reply under way)
// before anything else, so no reply reaches a destroyed model, and messages already posted to
// it are dropped by JUCE.
//
// Replies are accepted only for requests made since the last reset, and bars, static records and
// quotes only for the security's exact code: a late reply for the previous security is ignored.
// A minute, a static record's previous close or a quote's high or low that cannot be the
// security's (data_rules/bar_checks.h: a damaged reply's, or on an index's chart one that cannot
// be the index's) is left out, the rest of the reply taken.
// A live subscription that the data module sends again after a lost connection starts again as
// if new: what its replies brought is forgotten, since the gateway that came back may be at
// another moment of the day, and its next reply is taken as a first one. When the live minutes'
// first reply does not come in time, the data module asks for them again and the model tells
// its listener; that holds until minutes are shown or the model is reset.
// The live subscription runs on across the market's days: when a new trading day opens, its static
// record (the new previous close and trading periods) replaces the held one and its minutes follow
// as a day of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "data_rules/model_change.h"

#include "minute/data/day_store.h"
#include "minute/data/minute_source.h"
#include "minute/price_base.h"

#include "QvData2/detachable_receiver.h"
#include "QvData2/records.h"

class Min_Data;

// The callback object the data module calls; forwards to its model while attached.
class QuoteData : public DetachableReceiver {
public:
    explicit QuoteData(Min_Data& owner) : owner(owner) {}

    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override;
    void resent(int qid) override;
    void firstReplyLate(int qid) override;

private:
    Min_Data& owner;
};

class Min_Data : public juce::MessageListener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The shown days or the range changed.
        virtual void onDataChanged() = 0;
        // Whether a linked code is replaced by the index of its board.
        virtual bool wantsIndexStock() { return false; }
        virtual void requestMinutePage(const juce::String& code) {}
        // A past day brought no data (hide false: show the notice) or data (hide true).
        virtual void onNoData(bool hide) {}
        // The minutes held were forgotten, their subscription starting again from a whole
        // picture; onDataChanged follows.
        virtual void onDataForgotten() {}
        // The live minutes' first reply did not come in time: the data module asks for them
        // again. isFirstReplyLate() holds until minutes are shown or the model is reset.
        virtual void onFirstReplyLate() {}
    };

    // Commands the receive side posts to the model, as a typed change.
    enum Command {
        dataArrived = 2,
        pastDayEmpty = 3,
        pastDayFilled = 4,
        calendarArrived = 5,
        dataForgotten = 6,
        firstReplyLate = 7
    };

    struct TradingPeriod {
        int startTime;  // HHMM
        int startDate;
        int endTime;    // HHMM
        int endDate;
    };

    // What the static record, the bar replies and the live quote bring.
    struct StaticInfo {
        double prevClose = minute::kMissing;
        int date = 0;  // yyyymmdd of the static record
        minute::DayStore receivedDays;
        // The day's high and low of the live quote; the minute bars carry closes only.
        double dayHigh = minute::kMissing;
        double dayLow = minute::kUnsetLow;
    };

    // nameClass values.
    enum NameClass { ordinaryName = 1, newListing = 2, specialTreatment = 3 };

    // A model on the data module (dataModuleSource()).
    Min_Data();
    // A model on the given source, which outlives it.
    explicit Min_Data(MinuteSource& source);
    ~Min_Data() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // Where the model's requests go; a chart's further models (overlays) ask the same.
    MinuteSource& getSource() const { return source; }

    // Shows one day of the code: today's live minutes when date is today, else that past day.
    // A code the code table does not hold exactly leaves the model empty.
    void setSecurity(const juce::String& code, int date);
    // Switches to the code keeping the day count; a code the code table does not hold exactly
    // changes nothing and answers false.
    bool changeSecurity(const juce::String& code);
    // Forgets all data and asks for it again: the live subscription of the current security, or
    // the past day shown. Nothing without a security.
    void resubscribe();
    // Whether a past day is shown rather than today's live minutes.
    bool showsPastDay() const;
    // Whether the live minutes' first reply did not come in time and no minutes are shown since
    // (Listener::onFirstReplyLate). Message thread.
    bool isFirstReplyLate() const { return firstReplyLateTold; }
    // Cancels the subscriptions and forgets all data.
    void reset();

    // 1 to 5; other values are ignored.
    void setDays(int n);
    int getDays() const { return days; }
    int getShownDayCount() const { return static_cast<int>(shownDays.size()); }
    // Brings the held days up to the day count, fetching the trade calendar and the missing days.
    void requestTradeDates();

    // The price range of the shown days and of the day's high and low of the live quote,
    // symmetric about the previous close; -DBL_MAX and DBL_MAX while there is none.
    void getMaxMin(double& max, double& min) const;
    // The previous close of the newest trading day the static records told; -DBL_MAX before the
    // first one.
    double getPrevClose() const;
    int getNameClass() const { return nameClass; }
    const ObjInfo& getInfo() const { return info; }
    // The shown days (the last `days` held), oldest first; a minute pushed before a day's first
    // trading period stands as the day's first minute until that day's trading minutes come
    // (DayStore::copyLatestDays). Message thread.
    const minute::DayMap& getShownDays() const { return shownDays; }
    // The bar of that time on a shown day (-1: the newest bar); all zero when there is none.
    _KLINEDATA getBar(std::int64_t time) const;
    // The trading periods of the day; 09:30-11:30 and 13:00-15:00 until a static record names others.
    std::vector<TradingPeriod> getTradingPeriods();
    // SH000001, SZ399001 or SZ399006.
    bool isMajorIndex() const;

    // A reply of the data module; on its response thread (through QuoteData).
    void onData(int qid, unsigned short kind, int param, const char* data, int bytes);
    // The live subscription qid is sent again; on the data module's response thread.
    void onResent(int qid);
    // The first reply of the subscription qid did not come in time; on the data module's
    // response thread.
    void onFirstReplyLate(int qid);

    void handleMessage(const juce::Message& message) override;

private:
    void storeBars(const _KLINEDATA* bars, std::size_t count);
    void storeStatic(const MinStaticInfo& record);
    void storeQuote(const Dyna* quotes, std::size_t count);
    // The live minutes and the quote of the code.
    void subscribe(const std::string& code);
    void storeTradeDates(const TradeDateInfo& record);
    void showLatestDays();
    void computeRange();
    void requestEmptyDays();
    // Looks the code up; false unless the code table holds exactly that code.
    bool lookUpExactly(ObjInfo& out, const std::string& code);
    void takeSecurity(const ObjInfo& found);
    // Makes a request under the lock and keeps its id among the live ones.
    template <class Request>
    int request(Request makeRequest);
    std::weak_ptr<Quote_recv_callback> callback() const { return adapter; }
    void post(Command command) { model_change::post(*this, command); }

    MinuteSource& source;
    Subscription minutes;
    Subscription quote;
    int nameClass = ordinaryName;
    int days = 1;
    int historyDate = -1;
    double maxPrice;
    double minPrice;
    ObjInfo info{};
    std::shared_ptr<QuoteData> adapter;
    Listener* listener = nullptr;
    StaticInfo staticInfo;
    std::vector<TradingPeriod> tradingPeriods;
    minute::DayMap shownDays;
    // Ids of the requests made since the last reset; replies of others are ignored.
    std::set<int> liveRequests;
    // The id of the live minutes' subscription among them (the other subscription is the quote's).
    int minutesRequest = 0;
    // Message thread.
    bool firstReplyLateTold = false;
    // Guards staticInfo, tradingPeriods, liveRequests, minutesRequest and the writes of info and historyDate
    // against the receive side.
    mutable juce::CriticalSection lock;
};
