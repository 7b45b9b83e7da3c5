// What the security detail views need from the data module: the code table, the subscriptions of
// the quote panels, the financial figures and the trades (the Qvdata_ exports of QvData2). The
// program uses dataModuleDetailSource(); tests pass a stand-in.
//
// Called on the message thread. Every request returns its id (0 when no request was made) and
// answers later through the callback, on the data module's response thread.
#pragma once

#include <memory>
#include <string>

#include "QvData2/callbacks.h"
#include "QvData2/records.h"
#include "QvData2/subscription.h"

// hold(id, cb) gives the handle that unsubscribes a request when dropped.
class DetailSource : public HandsOutSubscriptions<DetailSource> {
public:
    virtual ~DetailSource() = default;

    // Fills out with the code table's row `step` places from the code within its market; false
    // when there is none, out then zeroed. The data module's source answers step 0 with the code
    // itself only (security_lookup::findRecord); a source may answer it with the next code of
    // the market instead, so a caller that wants the code itself compares it.
    virtual bool lookUp(ObjInfo& out, const std::string& code, int step) = 0;

    virtual int subscribeQuote(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    // 0 when the data module knows no block for the code.
    virtual int subscribeBlockStat(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    virtual int subscribeOrderBook(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    // One-shot.
    virtual int requestFinance(const std::string& code, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    // The newest `count` trades, then every new one.
    virtual int subscribeTicks(const std::string& code, int count, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    // One-shot: at most `count` trades before endTime (seconds since 1970).
    virtual int requestTicks(const std::string& code, int count, std::int64_t endTime,
                             const std::weak_ptr<Quote_recv_callback>& cb) = 0;
    virtual void unsubscribe(int requestId, const std::weak_ptr<Quote_recv_callback>& cb) = 0;
};

// The source backed by the data module's exports.
DetailSource& dataModuleDetailSource();
