// What the chart's data models ask of the market-data module: the security record of a code,
// K-line subscriptions, one-shot pages of older bars, and cancelling. The program uses the data
// module's exports (dataModuleKLineService); tests put a stand-in of their own in its place.
//
// Every call is made on the message thread and returns at once. Replies reach the receiver on
// the data module's response thread as request kind 8 with the period index as parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QvData2/callbacks.h"
#include "QvData2/records.h"
#include "QvData2/subscription.h"

// hold(id, receiver) gives the handle that unsubscribes a request when dropped.
class KLineService : public HandsOutSubscriptions<KLineService> {
public:
    using Receiver = std::weak_ptr<Quote_recv_callback>;

    virtual ~KLineService() = default;

    // Fills out from the code table with the first security whose code is not below `code`
    // (the data module's lookup with step 0); out is zeroed first. 1 found, 0 not found.
    // The caller checks that the code found is the one it asked for.
    virtual int lookUpSecurity(ObjInfo& out, const std::string& code) = 0;

    // Subscribes the last `count` bars of the series and the bars that change later; the
    // request id, 0 when nothing was sent.
    virtual int subscribe(const std::string& code, int period, int right, const Receiver& receiver, int count) = 0;

    // One page of `count` bars ending at endTime (seconds since 1970 UTC); the request id, 0
    // when nothing was sent.
    virtual int requestPage(const std::string& code, int period, int right, int count, std::int64_t endTime,
                            const Receiver& receiver) = 0;

    // Takes the receiver off the request; its last receiver ends a subscription.
    virtual void unsubscribe(int requestId, const Receiver& receiver) = 0;
};

// The data module's exports (Qvdata_GetGoodsinfo, Qvdata_subscribeKline, Qvdata_getKline,
// Qvdata_unsubscribe). One shared instance.
std::shared_ptr<KLineService> dataModuleKLineService();
