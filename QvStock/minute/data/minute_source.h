// What a minute model needs from outside: the data module's security lookup, minute requests and
// the dynamic quote (the Qvdata_ exports of QvData2), and today's date. The program uses
// dataModuleSource(); tests pass a stand-in. Called on the message thread; replies arrive later
// through the callback on the data module's response thread.
#pragma once

#include <memory>
#include <string>

#include "QvData2/callbacks.h"
#include "QvData2/records.h"
#include "QvData2/subscription.h"

// hold(id, cb) gives the handle that unsubscribes a request when dropped.
class MinuteSource : public HandsOutSubscriptions<MinuteSource> {
public:
    virtual ~MinuteSource() = default;

    // Fills out with the code's row of the code table; false when none was found (out is then
    // zeroed). The data module's source answers only the code itself (security_lookup); a source
    // may answer with the next code of the market instead, so the caller compares the code.
    virtual bool lookUp(ObjInfo& out, const std::string& code) = 0;
    // The board index of the security ("SH000001" for a Shanghai code).
    virtual std::string indexStockOf(const std::string& code) = 0;
    // Request ids, 0 when no request was made.
    virtual int subscribeMin(const std::string& code, int days, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    // The dynamic quote of the code (Dyna records, kind DynaQuote), then each change of it.
    virtual int subscribeQuote(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    virtual int historyMin(const std::string& code, int date, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    virtual int tradeDates(const std::string& market, const std::string& endDate, int count,
                           const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    virtual void unsubscribe(int requestId, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    // Today's local date, yyyymmdd.
    virtual int today() = 0;
};

// The source backed by the data module's exports and the local clock.
MinuteSource& dataModuleSource();
