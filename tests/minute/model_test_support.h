// What the minute model's tests share: a stand-in for the data module (a code table, recorded
// requests, replies handed to the model's callback from any thread), bar and static records, and
// letting the message thread deliver what the model posted. Needs only juce_events.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "fake_data_module.h"
#include "minute/data/local_time.h"
#include "minute/data/minute_source.h"
#include "run_until.h"

namespace minute_test {

// The trading day the tests' bars fall on.
constexpr int kTradingDay = 20240520;

// Copies text into a fixed field, NUL-terminated (the records arrive zeroed).
template <std::size_t N>
void copyText(char (&field)[N], const std::string& text) {
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

struct Request {
    std::string what;  // "min", "quote", "history", "calendar"
    std::string key;   // code or market
    int number = 0;    // days, date or count
    std::string endDate;
    int id = 0;
    std::weak_ptr<Quote_recv_callback> receiver;

    bool keyless() const { return key.empty(); }
};

// The requests a stand-in for the data module was asked for and the ids it was told to cancel,
// from any thread, on the shared stand-in: ids as the module gives them (even for a
// subscription, odd for a one-shot request); a request without a code or market gets 0 and is
// not kept. Request has the fields what, id and receiver, and keyless().
template <class Request>
class RequestLog {
public:
    std::vector<Request> requestsOf(const std::string& what) const {
        return module.requestsWhere([&](const Request& r) { return r.what == what; });
    }
    Request last(const std::string& what) const {
        const auto found = requestsOf(what);
        return found.empty() ? Request() : found.back();
    }
    std::vector<int> cancelledIds() const { return module.unsubscribed(); }
    bool isCancelled(int id) const {
        const auto ids = cancelledIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

protected:
    int subscribe(Request r, const std::weak_ptr<Quote_recv_callback>& cb) {
        return r.keyless() ? 0 : module.subscribe(std::move(r), cb);
    }
    int ask(Request r, const std::weak_ptr<Quote_recv_callback>& cb) {
        return r.keyless() ? 0 : module.ask(std::move(r), cb);
    }
    void cancel(int requestId, const std::weak_ptr<Quote_recv_callback>& cb) { module.unsubscribe(requestId, cb); }

private:
    FakeDataModule<Request> module;
};

// Hands records to the request's receiver as the data module does (on the calling thread).
template <class Request, class Record>
void reply(const Request& request, unsigned short kind, const std::vector<Record>& records) {
    FakeDataModule<Request>::answer(request, kind, records);
}

// The data module as the model sees it. lookUp answers like Qvdata_GetGoodsinfo with step 0: the
// first code of the same market at or after the asked one.
class StubSource : public MinuteSource, public RequestLog<Request> {
public:
    // With the price decimals the code tables give a share or an index (a B share's or a fund's
    // are 3), and the previous close they give (0: none).
    void addSecurity(const std::string& code, const std::string& name, int type = 9, int decimals = 2,
                     double prevClose = 0) {
        ObjInfo info{};
        copyText(info.Code, code);
        copyText(info.CNName, name);
        info.Type = type;
        info.Decimal = decimals;
        info.ZuoShou = prevClose;
        codeTable[code] = info;
    }

    bool lookUp(ObjInfo& out, const std::string& code) override {
        out = ObjInfo();
        const auto it = codeTable.lower_bound(code);
        if (it == codeTable.end() || it->first.compare(0, 2, code, 0, 2) != 0) return false;
        out = it->second;
        return true;
    }
    std::string indexStockOf(const std::string& code) override {
        return code.compare(0, 2, "SH") == 0 ? "SH000001" : "SZ399001";
    }
    int subscribeMin(const std::string& code, int days, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return subscribe({"min", code, days, "", 0, {}}, cb);
    }
    int subscribeQuote(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return subscribe({"quote", code, 0, "", 0, {}}, cb);
    }
    int historyMin(const std::string& code, int date, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return ask({"history", code, date, "", 0, {}}, cb);
    }
    int tradeDates(const std::string& market, const std::string& endDate, int count,
                   const std::weak_ptr<Quote_recv_callback>& cb) override {
        return ask({"calendar", market, count, endDate, 0, {}}, cb);
    }
    void unsubscribe(int requestId, const std::weak_ptr<Quote_recv_callback>& cb) override { cancel(requestId, cb); }
    int today() override { return todayDate; }

    int todayDate = 20240520;

private:
    std::map<std::string, ObjInfo> codeTable;
};

inline void replyEmpty(const Request& request, unsigned short kind) {
    FakeDataModule<Request>::answer(request, kind, 0, nullptr, 0);
}

inline void replyDates(const Request& request, const std::vector<std::string>& dates) {
    TradeDateInfo info;
    info.Market = request.key;
    info.TradeDate = dates;
    FakeDataModule<Request>::answer(request, RequestKind::TradeDates, 0, &info, sizeof(info));
}

inline _KLINEDATA minuteBar(const std::string& code, int date, int hhmm, double price) {
    _KLINEDATA bar{};
    copyText(bar.Obj, code);
    bar.ShiJian = minute::toEpochSeconds(date, hhmm);
    bar.ChengJiaoJia = price;
    bar.ShouPanJia = price;
    return bar;
}

// Minutes start + 1 ... of one day with the prices given, one a minute (no gap for lunch).
inline std::vector<_KLINEDATA> minuteBars(const std::string& code, int date, int start,
                                          const std::vector<double>& prices) {
    std::vector<_KLINEDATA> bars;
    for (std::size_t k = 0; k < prices.size(); ++k) {
        _KLINEDATA bar = minuteBar(code, date, start, prices[k]);
        bar.ShiJian += 60 * static_cast<std::int64_t>(k + 1);
        bars.push_back(bar);
    }
    return bars;
}

// The dynamic quote of a code with the day's high and low.
inline Dyna quoteRecord(const std::string& code, double high, double low) {
    Dyna quote{};
    copyText(quote.Obj, code);
    quote.ZuiGaoJia = high;
    quote.ZuiDiJia = low;
    return quote;
}

struct Period {
    int start;
    int end;
};

inline MinStaticInfo staticRecord(const std::string& code, int date, double prevClose,
                                  const std::vector<Period>& periods = {{930, 1130}, {1300, 1500}}) {
    MinStaticInfo info{};
    copyText(info.Obj, code);
    info.RiQi = date;
    info.ShiQu = 8;
    info.ZuoShou = prevClose;
    info.PeriodCount = static_cast<std::int32_t>(periods.size());
    for (std::size_t k = 0; k < periods.size() && k < 5; ++k) {
        info.KaiShiShiJian[k] = periods[k].start;
        info.JieShuShiJian[k] = periods[k].end;
        info.KaiShiRiQi[k] = date;
        info.JieShuRiQi[k] = date;
    }
    return info;
}

// Runs the message loop until everything posted before the call has been delivered.
inline void deliverPostedMessages() {
    ASSERT_TRUE(run_until::deliverPosted()) << "the message loop did not get to the end of the queue";
}

}  // namespace minute_test
