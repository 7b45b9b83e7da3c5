// What the quote-list models ask of the data module: the member rows of a block, the live
// quotes of a list of codes, the end of a request, and a block's path. The default goes to the
// data module's exports; tests give their own. Replies reach the receiver on the data module's
// response thread.
#pragma once

#include <memory>
#include <string>

#include <juce_core/juce_core.h>

#include "QvData2/callbacks.h"
#include "QvData2/subscription.h"

// hold(id, receiver) gives the handle that unsubscribes a request when dropped.
class QuoteFeed : public HandsOutSubscriptions<QuoteFeed> {
public:
    virtual ~QuoteFeed() = default;

    // The data module's exports.
    static QuoteFeed& dataModule();

    // One-shot: the members of a block (kind 4 records), ordered by the field when one is given.
    // The request id; 0 when nothing was sent.
    virtual int requestBlockMembers(const std::string& blockPath, const std::string& orderField, bool descending,
                                    std::weak_ptr<Quote_recv_callback> receiver) = 0;
    // Subscribes the quotes (kind 5 records) of the codes joined by ",", ordered by the service
    // when a field is given. The request id; 0 when nothing was sent.
    virtual int subscribeQuotes(const std::string& codes, const std::string& orderField, bool descending,
                                std::weak_ptr<Quote_recv_callback> receiver) = 0;
    virtual void unsubscribe(int requestId, std::weak_ptr<Quote_recv_callback> receiver) = 0;
    // The block path of a block code; empty for any other code.
    virtual juce::String blockPathOfCode(const juce::String& code) = 0;
};
