// What the news markers ask of the market-data module: the news of one security, and ending
// that request. The program uses the data module's exports (dataModuleNewsService); tests put a
// stand-in of their own in its place.
//
// Calls are made on the message thread and return at once. Replies reach the receiver on the
// data module's response thread as security news (packed NewsItem records).
#pragma once

#include <memory>
#include <string>

#include "QvData2/callbacks.h"
#include "QvData2/subscription.h"

// hold(id, receiver) gives the handle that ends a request when dropped.
class NewsService : public HandsOutSubscriptions<NewsService> {
public:
    using Receiver = std::weak_ptr<Quote_recv_callback>;

    virtual ~NewsService() = default;

    // `count` items of the security from the `start`-th newest; the request id, 0 when nothing
    // was sent.
    virtual int requestNews(const std::string& code, int start, int count, const Receiver& receiver) = 0;
    // Takes the receiver off the request.
    virtual void unsubscribe(int requestId, const Receiver& receiver) = 0;
};

// Qvdata_getNewsWithObj and Qvdata_unsubscribe.
std::shared_ptr<NewsService> dataModuleNewsService();
