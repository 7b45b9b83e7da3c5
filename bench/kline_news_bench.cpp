// Placing the daily chart's news markers after a scroll, beside its reference in the same run:
//  - 1,000 markers (one day each, every other trading bar of a 2,000-bar series) placed by the
//    news strip over 300 visible bars of a K-line model, the window having moved by one bar;
//  - the same number of bare juce::Components placed by a sorted-day lookup (a binary search of
//    each component's day in plain arrays of the visible bars' days and centres), the window
//    moved the same way.
// The scroll itself is outside the timed part of both.
#include "juce_bench_main.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kline/news/info_land_mine.h"
#include "kline_bench_support.h"

namespace {

using kline_bench::BenchService;
using kline_bench::randomWalk;

constexpr int kBars = 2000;
constexpr int kVisible = 300;
constexpr int kMarkers = 1000;
constexpr int kStripWidth = 1000;

// A share, not an index: it has news.
struct ShareService : BenchService {
    int lookUpSecurity(ObjInfo& out, const std::string& code) override {
        const int found = BenchService::lookUpSecurity(out, code);
        out.Type = ObjInfo::AShare;
        return found;
    }
};

// Keeps the strip's receiver so that the bench can hand it news.
struct BenchNews : NewsService {
    int requestNews(const std::string&, int, int, const Receiver& r) override {
        receiver = r;
        return 1;
    }
    void unsubscribe(int, const Receiver&) override {}
    Receiver receiver;
};

void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(10); }

// One item on the day of every other bar, newest first as the data module sends them.
std::vector<NewsItem> newsOf(const BarRun& run) {
    std::vector<NewsItem> items;
    for (int i = kBars - 1; i >= 0 && static_cast<int>(items.size()) < kMarkers; i -= 2) {
        NewsItem item{};
        const int day = KDataNewsBars::dayOf(run[static_cast<size_t>(i)].ShiJian);
        const auto text = juce::String::formatted("%04d-%02d-%02d 09:30:00", day / 10000, day / 100 % 100, day % 100);
        text.copyToUTF8(item.otime, sizeof item.otime);
        std::snprintf(item.title, sizeof item.title, "item %d", i);
        items.push_back(item);
    }
    return items;
}

struct NewsChart {
    NewsChart() {
        model.setDefaultCount(kVisible);
        model.setCode("SH600000");
        model.setPeriod(kline::kDayPeriod);
        model.subscribe(kVisible);
        service->receiver.lock()->recv(2, RequestKind::KlineBars, kline::kDayPeriod,
                                       reinterpret_cast<const char*>(run.data()),
                                       static_cast<int>(run.size() * sizeof(_KLINEDATA)));
        while (model.getSize() == 0)
            runMessages();
        strip.setBounds(0, 0, kStripWidth, InfoLandMine::stripHeight);
        strip.requestNews("SH600000", kline::kDayPeriod);
        const auto items = newsOf(run);
        news->receiver.lock()->recv(1, RequestKind::SecurityNews, 0, reinterpret_cast<const char*>(items.data()),
                                    static_cast<int>(items.size() * sizeof(NewsItem)));
        while (strip.getMarkers().size() < static_cast<size_t>(kMarkers))
            runMessages();
    }

    BarRun run = randomWalk(kBars);
    std::shared_ptr<ShareService> service = std::make_shared<ShareService>();
    std::shared_ptr<BenchNews> news = std::make_shared<BenchNews>();
    CK_Data model{nullptr, service};
    KDataNewsBars source{model};
    InfoLandMine strip{source, news};
};

void BM_PlaceNewsMarkersAfterAScroll(benchmark::State& state) {
    NewsChart chart;
    bool left = true;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chart.model.scroll(left, 1);
        left = !left;
        state.ResumeTiming();
        chart.strip.relayout();
        shown = static_cast<int>(std::count_if(chart.strip.getMarkers().begin(), chart.strip.getMarkers().end(),
                                               [](const auto& m) { return m.second->isVisible(); }));
    }
    state.counters["visible_markers"] = shown;
    state.counters["visible_bars"] = chart.model.getVisibleCount();
}
BENCHMARK(BM_PlaceNewsMarkersAfterAScroll)->Unit(benchmark::kMicrosecond);

// The reference: the visible bars as plain arrays of days and centres (two windows one bar
// apart), bare components in day order, each placed by a binary search of its day.
void BM_PlaceBareComponentsBySortedDay(benchmark::State& state) {
    const BarRun run = randomWalk(kBars);
    std::vector<int> barDays;
    for (const auto& b : run)
        barDays.push_back(KDataNewsBars::dayOf(b.ShiJian));
    const float barWidth = static_cast<float>(kStripWidth) / (static_cast<float>(kVisible + 2) * 1.4f);
    const float pitch = barWidth * 1.4f;
    struct Window {
        std::vector<int> days;
        std::vector<int> xs;
    };
    auto windowAt = [&](int begin) {
        Window w;
        for (int k = 0; k < kVisible; ++k) {
            w.days.push_back(barDays[static_cast<size_t>(begin + k)]);
            w.xs.push_back(static_cast<int>(pitch * static_cast<float>(k) + barWidth / 2));
        }
        return w;
    };
    const Window windows[2] = {windowAt(kBars - kVisible - 1), windowAt(kBars - kVisible)};

    juce::Component parent;
    parent.setBounds(0, 0, kStripWidth, 18);
    std::vector<std::unique_ptr<juce::Component>> markers;
    std::vector<int> markerDays;
    for (int i = 1; i < kBars && static_cast<int>(markers.size()) < kMarkers; i += 2) {
        markerDays.push_back(barDays[static_cast<size_t>(i)]);
        markers.push_back(std::make_unique<juce::Component>());
        markers.back()->setSize(8, 12);
        parent.addChildComponent(*markers.back());
    }

    int which = 0;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Window& w = windows[which];
        which ^= 1;
        state.ResumeTiming();
        shown = 0;
        for (size_t m = 0; m < markers.size(); ++m) {
            const auto at = std::lower_bound(w.days.begin(), w.days.end(), markerDays[m]);
            auto& c = *markers[m];
            if (at != w.days.end() && *at == markerDays[m]) {
                c.setCentrePosition(w.xs[static_cast<size_t>(at - w.days.begin())], 9);
                c.setVisible(true);
                ++shown;
            } else {
                c.setCentrePosition(-100, -100);
                c.setVisible(false);
            }
        }
    }
    state.counters["visible_markers"] = shown;
}
BENCHMARK(BM_PlaceBareComponentsBySortedDay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runInJuceSession(argc, argv); }
