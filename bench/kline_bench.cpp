// The K-line chart's two hot paths, each beside its reference in the same run:
//  - painting 300 visible candles with the price and time axes into an image, beside bare JUCE
//    calls drawing the same rectangles, lines and texts from plain arrays;
//  - handing one pushed bar of a 10,000-bar series to the message thread (the merge on the
//    data module's side and the hand-over of what changed, each under the store's lock),
//    beside the same hand-over of one bar written bare over plain arrays under a mutex.
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "kline/axes/x_coordinate.h"
#include "kline/axes/y_coordinate.h"
#include "kline/model/k_data.h"
#include "kline/view/k_view.h"
#include "kline_bench_support.h"

namespace {

using kline_bench::BenchService;
using kline_bench::randomWalk;

constexpr int kVisible = 300;
constexpr int kStoreBars = 10000;

// The chart: a model showing 300 of 660 bars, the candle painter and both axes, laid out as a
// chart pane of 1000 x 535 with its price axis at the right and the time axis below.
struct Chart {
    Chart() {
        juce::LookAndFeel::setDefaultLookAndFeel(&skin);
        model.setDefaultCount(kVisible);
        model.setCode("SH600000");
        model.subscribe(kVisible);
        const BarRun run = randomWalk(kVisible + 360);
        service->receiver.lock()->recv(2, RequestKind::KlineBars, kline::kDayPeriod,
                                       reinterpret_cast<const char*>(run.data()),
                                       static_cast<int>(run.size() * sizeof(_KLINEDATA)));
        while (model.getSize() == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        candles.setBounds({0, 0, 1000, 535});
        priceAxis.setBounds(1000, 0, 80, 535);
        priceAxis.recalc();
        timeAxis.setRightMargin(80);
        timeAxis.setBounds(0, 535, 1080, 25);
    }
    ~Chart() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    void paint(juce::Graphics& g) {
        g.fillAll(juce::Colours::black);
        candles.draw(g);
        {
            const juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(priceAxis.getPosition());
            g.reduceClipRegion(priceAxis.getLocalBounds());
            priceAxis.paint(g);
        }
        const juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(timeAxis.getPosition());
        g.reduceClipRegion(timeAxis.getLocalBounds());
        timeAxis.paint(g);
        timeAxis.paintOverChildren(g);
    }

    LookAndFeel_S1 skin;
    std::shared_ptr<BenchService> service = std::make_shared<BenchService>();
    CK_Data model{nullptr, service};
    CK_View<CK_Data> candles{&model};
    CY_Coordinate priceAxis{&model};
    CX_Coordinate timeAxis{&model};
};

std::unique_ptr<Chart>& holder() {
    static std::unique_ptr<Chart> made;
    return made;
}

// Made at first use, inside main's JUCE session, and let go before the session ends.
Chart& chart() {
    if (holder() == nullptr)
        holder() = std::make_unique<Chart>();
    return *holder();
}

// What the chart draws, as plain arrays of primitives for bare JUCE calls.
struct Primitives {
    struct Body {
        juce::Rectangle<int> box;
        bool filled;
        juce::Colour colour;
        int centre;
        float high, low, top, bottom;
    };
    struct Text {
        juce::String text;
        juce::Rectangle<int> box;
        juce::Colour colour;
    };
    std::vector<Body> bodies;
    std::vector<Text> texts;
    std::vector<juce::Line<float>> ticks;
};

Primitives primitivesOf(Chart& c) {
    Primitives p;
    juce::Image scratch(juce::Image::ARGB, 1080, 560, true);
    juce::Graphics g(scratch);
    c.paint(g);  // records the drawn bodies and builds the time axis's labels
    const auto& laf = juce::LookAndFeel::getDefaultLookAndFeel();
    for (int i = 0; i < c.candles.getViewBarCount(); ++i) {
        const CandleRecord& r = c.candles.getRecord(i);
        const bool rising = CK_View<CK_Data>::directionOf(r) > 0;
        const float yOpen = r.points[CandleRecord::openPoint].y, yClose = r.points[CandleRecord::closePoint].y;
        const int x0 = juce::roundToInt(r.points[CandleRecord::openPoint].x);
        const int x1 = std::max(x0 + 1, juce::roundToInt(r.points[CandleRecord::closePoint].x));
        const int y0 = juce::roundToInt(std::min(yOpen, yClose));
        const int y1 = std::max(y0 + 1, juce::roundToInt(std::max(yOpen, yClose)));
        p.bodies.push_back({{x0, y0, x1 - x0, y1 - y0},
                            !rising,
                            laf.findColour(rising ? colour_ids::klineRisingCandle : colour_ids::klineFallingCandle),
                            (x0 + x1) / 2,
                            r.points[CandleRecord::highPoint].y,
                            r.points[CandleRecord::lowPoint].y,
                            static_cast<float>(y0),
                            static_cast<float>(y1)});
    }
    for (const auto& label : c.priceAxis.getLabels())
        p.texts.push_back({label.text, {1001, static_cast<int>(label.position.y) - 7, 79, 14}, laf.findColour(label.colourId)});
    for (const auto& label : c.timeAxis.getLabels()) {
        const int x = static_cast<int>(label.position.x);
        p.ticks.push_back({static_cast<float>(x), 535.0f, static_cast<float>(x), 536.0f});
        p.texts.push_back({label.text, {x - 30, 536, 60, 14}, laf.findColour(label.colourId)});
    }
    // The two price marks.
    p.texts.push_back({"12.34\xe2\x86\x92", {400, 30, 60, 14}, laf.findColour(colour_ids::klinePriceMarkText)});
    p.texts.push_back({"9.87\xe2\x86\x90", {600, 500, 60, 14}, laf.findColour(colour_ids::klinePriceMarkText)});
    return p;
}

void BM_PaintChart(benchmark::State& state) {
    Chart& c = chart();
    juce::Image image(juce::Image::ARGB, 1080, 560, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        c.paint(g);
    }
    state.SetItemsProcessed(state.iterations() * kVisible);
}
BENCHMARK(BM_PaintChart)->Unit(benchmark::kMicrosecond);

void BM_PaintSamePrimitivesWithBareJuce(benchmark::State& state) {
    Chart& c = chart();
    const Primitives p = primitivesOf(c);
    const juce::Font font(14.0f);
    juce::Image image(juce::Image::ARGB, 1080, 560, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        for (const auto& b : p.bodies) {
            g.setColour(b.colour);
            if (b.filled)
                g.fillRect(b.box);
            else
                g.drawRect(b.box, 1);
            g.drawVerticalLine(b.centre, b.high, b.top);
            g.drawVerticalLine(b.centre, b.bottom, b.low);
        }
        g.setFont(font);
        for (const auto& t : p.texts) {
            g.setColour(t.colour);
            g.drawText(t.text, t.box, juce::Justification::centredLeft, true);
        }
        for (const auto& line : p.ticks)
            g.drawLine(line);
        g.drawRect(0, 535, 1080, 25);
    }
    state.SetItemsProcessed(state.iterations() * kVisible);
}
BENCHMARK(BM_PaintSamePrimitivesWithBareJuce)->Unit(benchmark::kMicrosecond);

// A store of 10,000 bars and the message thread's copy of it, handed over once.
struct Store {
    Store() {
        store.merge(randomWalk(kStoreBars));
        store.handOver(copy);
        push = BarRun(1, store.contents().back());
    }
    std::mutex lock;
    BarStore store;
    BarSequence copy;
    BarRun push;
};

void BM_HandOverOnePushedBar(benchmark::State& state) {
    Store s;
    double price = s.push[0].ShouPanJia;
    for (auto _ : state) {
        s.push[0].ShouPanJia = price += 0.01;
        {
            const std::lock_guard<std::mutex> guard(s.lock);
            s.store.merge(s.push);
        }
        const std::lock_guard<std::mutex> guard(s.lock);
        benchmark::DoNotOptimize(s.store.handOver(s.copy));
    }
    if (s.copy.back().ShouPanJia != price || s.copy.size() != kStoreBars)
        state.SkipWithError("the copy does not hold the pushed bar");
}
BENCHMARK(BM_HandOverOnePushedBar);

// The reference: the same hand-over written bare. The pushed bar replaces the newest bar of a
// plain array under a mutex (or follows it when it is newer), and the message thread's array
// takes that one bar under the mutex.
void BM_BareHandOverOfOneBar(benchmark::State& state) {
    std::mutex lock;
    const BarRun walk = randomWalk(kStoreBars);
    std::vector<_KLINEDATA> store(walk.begin(), walk.end());
    std::vector<_KLINEDATA> copy = store;
    _KLINEDATA push = store.back();
    double price = push.ShouPanJia;
    for (auto _ : state) {
        push.ShouPanJia = price += 0.01;
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (push.ShiJian == store.back().ShiJian)
                store.back() = push;
            else
                store.push_back(push);
        }
        const std::lock_guard<std::mutex> guard(lock);
        if (copy.size() == store.size())
            copy.back() = store.back();
        else
            copy.push_back(store.back());
        benchmark::DoNotOptimize(copy.back());
    }
    if (copy.back().ShouPanJia != price || copy.size() != kStoreBars)
        state.SkipWithError("the copy does not hold the pushed bar");
}
BENCHMARK(BM_BareHandOverOfOneBar);

}  // namespace

// JUCE runs from the start of main to its end, and the chart goes before it: left to the
// destructors of statics after main, the chart and the session would be taken down in the
// reverse order of their first use, among the process's other statics.
int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI session;
    const int status = runBenchmarks(argc, argv);
    holder().reset();
    return status;
}
