/*
 * Runs one news request at a time: request replaces the open one, replies pass through its
 * receiver to onReply, and the records collect until the next cancel.
 */
#include "kline/news/k_news_data.h"

#include <cstring>

void NewsDataParse::recv(int, unsigned short kind, int, const char* data, int bytes) {
    whileAttached([&] { owner.onReply(kind, data, bytes); });
}

K_NewsData::K_NewsData(Listener& listenerToTell, std::shared_ptr<NewsService> newsService)
    : listener(listenerToTell), service(std::move(newsService)) {}

K_NewsData::~K_NewsData() { cancel(); }

void K_NewsData::request(const juce::String& newCode, int period) {
    // Must come before the new code is stored, since cancel clears it.
    cancel();
    code = newCode;
    listener.newsCleared();
    // Other periods end here, with the old news gone and no request open.
    if (period != dailyPeriod)
        return;
    parser = std::make_shared<NewsDataParse>(*this);
    subscription = service->hold(service->requestNews(code.toStdString(), 1, 1000, parser), parser);
}

void K_NewsData::cancel() {
    if (parser != nullptr) {
        // Detached before the records are cleared, so no late reply can refill them, and without
        // holding the loader's lock, which a delivery takes after the receiver's.
        parser->detach();
        subscription.reset();
        parser.reset();
    }
    code.clear();
    std::lock_guard<std::mutex> guard(lock);
    records.clear();
}

void K_NewsData::onReply(unsigned short kind, const char* data, int bytes) {
    const int count = bytes / static_cast<int>(sizeof(NewsItem));
    if (data == nullptr || count <= 0)
        return;
    if (kind == RequestKind::SecurityNews) {
        std::lock_guard<std::mutex> guard(lock);
        const auto first = records.size();
        records.resize(first + static_cast<size_t>(count));
        std::memcpy(records.data() + first, data, static_cast<size_t>(count) * sizeof(NewsItem));
    }
    // Outside the lock, so the listener may take it.
    listener.newsArrived();
}
