// What the tests of the security detail views share: a stand-in for the data module (a code table,
// recorded requests and cancellations, replies handed to a request's callback from any thread),
// the records the views read, and letting the message thread deliver what was posted.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "minute/detail/detail_source.h"
#include "minute/ticks/tick_data.h"

#include "../model_test_support.h"

namespace detail_test {

using minute_test::copyText;
using minute_test::deliverPostedMessages;
using minute_test::reply;

struct Request {
    std::string what;  // "quote", "blockstat", "book", "finance", "ticks", "history"
    std::string code;
    int count = 0;
    std::int64_t endTime = 0;
    int id = 0;
    std::weak_ptr<Quote_recv_callback> receiver;

    bool keyless() const { return code.empty(); }
};

// The data module as the views see it. lookUp answers as Qvdata_GetGoodsinfo: within the code's
// market, step 0 the code or the next one, step n the n-th after, step -n the n-th before.
class StubSource : public DetailSource, public minute_test::RequestLog<Request> {
public:
    // Type 1 and sub-type 'A' for a stock, 0 and 0 for an index.
    void addSecurity(const std::string& code, const std::string& name, bool index = false, int decimals = 2,
                     int unit = 100, double prevClose = 10.0) {
        ObjInfo info{};
        copyText(info.Code, code);
        copyText(info.CNName, name);
        copyText(info.ShowCode, code.substr(2));
        info.Type = index ? 0 : 1;
        info.SubType = index ? 0 : 'A';
        info.Decimal = decimals;
        info.SecuUnit = unit;
        info.ZuoShou = prevClose;
        codeTable[code] = info;
    }

    bool lookUp(ObjInfo& out, const std::string& code, int step) override {
        out = ObjInfo();
        if (code.empty())
            return false;
        std::vector<const ObjInfo*> market;
        for (const auto& [key, info] : codeTable)
            if (key.compare(0, 2, code, 0, 2) == 0)
                market.push_back(&info);
        const auto at = std::lower_bound(market.begin(), market.end(), code,
                                         [](const ObjInfo* info, const std::string& c) { return info->Code < c; });
        const long index = (at - market.begin()) + step;
        if (index < 0 || index >= static_cast<long>(market.size()))
            return false;
        out = *market[static_cast<std::size_t>(index)];
        return true;
    }
    int subscribeQuote(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return subscribe({"quote", code, 0, 0, 0, {}}, cb);
    }
    int subscribeBlockStat(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return subscribe({"blockstat", code, 0, 0, 0, {}}, cb);
    }
    int subscribeOrderBook(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return subscribe({"book", code, 0, 0, 0, {}}, cb);
    }
    int requestFinance(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return ask({"finance", code, 0, 0, 0, {}}, cb);
    }
    int subscribeTicks(const std::string& code, int count, const std::weak_ptr<Quote_recv_callback>& cb) override {
        return subscribe({"ticks", code, count, 0, 0, {}}, cb);
    }
    int requestTicks(const std::string& code, int count, std::int64_t endTime,
                     const std::weak_ptr<Quote_recv_callback>& cb) override {
        return ask({"history", code, count, endTime, 0, {}}, cb);
    }
    void unsubscribe(int requestId, const std::weak_ptr<Quote_recv_callback>& cb) override { cancel(requestId, cb); }

private:
    std::map<std::string, ObjInfo> codeTable;
};

// Hands bytes to the request's callback as the data module does (on the calling thread).
inline void replyBytes(const Request& request, unsigned short kind, const void* data, int bytes) {
    FakeDataModule<Request>::answer(request, kind, 0, data, bytes);
}

template <class Record>
void replyOne(const Request& request, unsigned short kind, const Record& record) {
    replyBytes(request, kind, &record, static_cast<int>(sizeof(Record)));
}

// One trade; direction 1 buy, 0 sell. The running volume is the time, which keeps trades apart.
inline TickItem tick(const std::string& code, std::int64_t time, double price, std::int64_t volume = 100,
                     int direction = 1, std::int64_t trades = 1) {
    TickItem t{};
    copyText(t.Obj, code);
    t.ShiJian = time;
    t.ChengJiaoJia = price;
    t.ChengJiaoLiang = time;
    t.DanCiChengJiaoLiang = volume;
    t.DanCiChengJiaoDanBiShu = trades;
    t.MaiMaiFangXiang = direction;
    return t;
}

// count trades one second apart from the time, all at the price.
inline std::vector<TickItem> ticks(const std::string& code, std::int64_t from, int count, double price = 10.0) {
    std::vector<TickItem> out;
    for (int k = 0; k < count; ++k)
        out.push_back(tick(code, from + k, price));
    return out;
}

// 2024-05-20 09:30:00 in China, the first minute of the tests' trading day.
constexpr std::int64_t kMorningOpen = 1716168600;

// Counts the tick model's change notices.
class TickNotes : public CTick_Data::Listener {
public:
    void onTicksChanged() override { ++count; }
    std::atomic<int> count{0};
};

}  // namespace detail_test
