// A stand-in for the data module's news requests, and news records made by hand.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "QvData2/records.h"
#include "kline/news/news_service.h"

namespace kline_test {

struct FakeNewsService : NewsService {
    struct Request {
        int id;
        std::string code;
        int start, count;
        Receiver receiver;
    };

    int requestNews(const std::string& code, int start, int count, const Receiver& receiver) override {
        requests.push_back({++lastId, code, start, count, receiver});
        return lastId;
    }
    void unsubscribe(int requestId, const Receiver&) override { cancelled.push_back(requestId); }

    // A reply to the request, as the data module delivers it (kind 15 unless said otherwise).
    void reply(const Request& r, const std::vector<NewsItem>& items, unsigned short kind = RequestKind::SecurityNews) {
        if (auto receiver = r.receiver.lock())
            receiver->recv(r.id, kind, 0, reinterpret_cast<const char*>(items.data()),
                           static_cast<int>(items.size() * sizeof(NewsItem)));
    }

    int lastId = 0;
    std::vector<Request> requests;
    std::vector<int> cancelled;
};

inline NewsItem newsItem(const char* time, const char* title, const char* url = "https://news.example.com/a.html") {
    NewsItem item{};
    std::strncpy(item.stockcode, "SH600000", sizeof item.stockcode - 1);
    std::strncpy(item.otime, time, sizeof item.otime - 1);
    std::strncpy(item.title, title, sizeof item.title - 1);
    std::strncpy(item.url, url, sizeof item.url - 1);
    return item;
}

}  // namespace kline_test
