// The news markers' tests share: a stand-in for the data module's news requests, news records,
// and a chart's visible bars of the test's choice.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "kline/news/info_land_mine.h"
#include "panels/panel_fixture.h"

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
    void cancel(int requestId, const Receiver&) override { cancelled.push_back(requestId); }

    // A reply to the request, as the data module delivers it (kind 15 unless said otherwise).
    void reply(const Request& r, const std::vector<NewsItem>& items, unsigned short kind = 15) {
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

// Visible bars given by the test; an index when asked.
struct FixedBars : NewsBarSource {
    bool isIndex() const override { return index; }
    bool visibleBars(int, std::vector<Bar>& out) override {
        out = bars;
        return !out.empty();
    }
    bool index = false;
    std::vector<Bar> bars;
};

// The weekdays 2018-06-04 (Mon) to 2018-06-08 (Fri) and 2018-06-11 (Mon) at x 10, 30, 50 ...
inline std::vector<NewsBarSource::Bar> twoWeeks() {
    std::vector<NewsBarSource::Bar> out;
    int x = 10;
    for (int day : {20180604, 20180605, 20180606, 20180607, 20180608, 20180611}) {
        out.push_back({day, x});
        x += 20;
    }
    return out;
}

}  // namespace kline_test
