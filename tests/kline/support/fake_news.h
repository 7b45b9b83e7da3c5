// A stand-in for the data module's news requests, and news records made by hand.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "QvData2/records.h"
#include "fake_data_module.h"
#include "kline/news/news_service.h"

namespace kline_test {

// Records the news requests on the shared stand-in, which hands out the module's ids.
struct FakeNewsService : NewsService {
    struct Request {
        int id = 0;
        std::string code;
        int start = 0, count = 0;
        Receiver receiver;
    };

    int requestNews(const std::string& code, int start, int count, const Receiver& receiver) override {
        return module.ask({0, code, start, count, {}}, receiver);
    }
    void unsubscribe(int requestId, const Receiver& receiver) override { module.unsubscribe(requestId, receiver); }

    // A reply to the request, as the data module delivers it (kind 15 unless said otherwise).
    void reply(const Request& r, const std::vector<NewsItem>& items, unsigned short kind = RequestKind::SecurityNews) {
        module.deliver(r.id, kind, items);
    }

    std::vector<Request> requests() const { return module.requests(); }
    std::vector<int> cancelled() const { return module.unsubscribed(); }

private:
    FakeDataModule<Request> module;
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
