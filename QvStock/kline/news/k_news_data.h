// The news of one security for the chart's news markers: one request at a time to the data
// module, the records of its replies, and the listener told of each.
//
// Threads: request and cancel run on the message thread, and tell newsCleared there; replies
// arrive on the data module's response thread, where they append to the records under the lock
// and then tell newsArrived. Every request has a receiver of its own (NewsDataParse); cancelling
// or destroying the loader detaches it first (DetachableReceiver), so a reply of a cancelled or
// earlier request, or one still being delivered while the loader goes, never reaches the records
// or the listener. Lock order: a receiver's lock, then the loader's.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <juce_core/juce_core.h>

#include "QvData2/detachable_receiver.h"
#include "QvData2/records.h"
#include "QvData2/subscription.h"
#include "kline/news/news_service.h"

class K_NewsData;

// The receiver of one news request: forwards its replies to its loader while attached.
class NewsDataParse : public DetachableReceiver {
public:
    explicit NewsDataParse(K_NewsData& owner) : owner(owner) {}

    void recv(int qid, unsigned short kind, int param, const char* data, int bytes) override;

private:
    K_NewsData& owner;
};

class K_NewsData {
public:
    static constexpr int dailyPeriod = 6;

    class Listener {
    public:
        virtual ~Listener() = default;
        // Message thread: a new request starts.
        virtual void newsCleared() = 0;
        // Response thread, outside the loader's lock: a reply came (read its records with
        // getRecords under the lock, on the message thread).
        virtual void newsArrived() = 0;
    };

    // The listener must outlive the loader.
    explicit K_NewsData(Listener& listener, std::shared_ptr<NewsService> service = dataModuleNewsService());
    ~K_NewsData();

    // Cancels the open request, tells the listener, and for the daily period asks for the
    // security's newest 1,000 items.
    void request(const juce::String& code, int period);
    // Drops the open request and its records.
    void cancel();

    int getRequestId() const { return subscription.requestId(); }
    const juce::String& getCode() const { return code; }
    // Only inside newsArrived, or with the lock held.
    const std::vector<NewsItem>& getRecords() const { return records; }
    std::mutex& getLock() { return lock; }

    // From the open request's receiver, on the data module's thread.
    void onReply(unsigned short kind, const char* data, int bytes);

private:
    Listener& listener;
    const std::shared_ptr<NewsService> service;
    juce::String code;
    std::vector<NewsItem> records;
    std::mutex lock;
    std::shared_ptr<NewsDataParse> parser;
    Subscription subscription;
};
