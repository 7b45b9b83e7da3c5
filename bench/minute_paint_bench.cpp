// Repainting a five-day intraday chart into a 1600 x 900 image: the whole chart component with
// its price line (shaded), AVERAGE, two overlaid securities, the MACD pane, the axes, the legend
// and the title strips. Beside it, in the same run, bare JUCE drawing the same work from
// prepared point arrays: the same paths (price line and its shade, AVERAGE, two overlays, two
// MACD curves), the same sticks (MACD), dashed grid and texts (axis labels, legend, pane title).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "juce_bench_main.h"

#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "minute/chart/minute_view.h"
#include "minute/data/local_time.h"
#include "minute/data/minute_source.h"

namespace {

// The last of these dates doubles as today in ThreeSecurities. dayCount must equal the length of
// this array, because the loops below index it by that constant.
constexpr int dates[] = {20240514, 20240515, 20240516, 20240517, 20240520};
constexpr int dayCount = 5;
constexpr int fullDay = 240;
constexpr int width = 1600;
constexpr int height = 900;
// Parallel to prevCloses: a security is passed around as an index into both arrays, and index 0 is
// the main security of the chart.
const char* const codes[] = {"SH600000", "SH000001", "SZ399001"};
constexpr double prevCloses[] = {10.0, 3000.0, 9800.0};

// Turns a bar index into HHMM, stamped with the minute's end. Index 0 gives 571 minutes and so
// 931, index 119 gives 1130, index 120 jumps over the midday break to 1301, and index 239 gives
// 1500.
int minuteOfDay(int k) {
    const int minutes = k < 120 ? 9 * 60 + 31 + k : 13 * 60 + 1 + (k - 120);
    return minutes / 60 * 100 + minutes % 60;
}

_KLINEDATA barAt(int security, int date, int k) {
    _KLINEDATA bar{};
    // The bar starts zeroed and the copy leaves out the last byte, so Obj stays terminated
    // whatever the length of the code.
    std::strncpy(bar.Obj, codes[security], sizeof(bar.Obj) - 1);
    bar.ShiJian = minute::toEpochSeconds(date, minuteOfDay(k));
    const double base = prevCloses[security];
    // The price swings within 2% of base. For the five dates date % 7 gives the phases 0, 1, 2, 3
    // and 6, so no two days of a security repeat the same curve.
    bar.ChengJiaoJia = base * (1 + 0.02 * std::sin(0.05 * k + date % 7 + security));
    bar.JunJia = base * (1 + 0.01 * std::sin(0.02 * k));
    bar.ChengJiaoLiang = 10000 + 100 * (k % 17);
    bar.ChengJiaoE = bar.ChengJiaoLiang * bar.ChengJiaoJia;
    return bar;
}

// The data module as the chart sees it: three securities, one subscription each.
class ThreeSecurities : public MinuteSource {
public:
    // An unknown code leaves out in its default state and returns false. The main security reports
    // type 9, the two overlays type 0.
    bool lookUp(ObjInfo& out, const std::string& asked) override {
        out = ObjInfo();
        for (const auto* code : codes)
            if (asked == code) {
                std::strncpy(out.Code, code, sizeof(out.Code) - 1);
                std::strncpy(out.CNName, code, sizeof(out.CNName) - 1);
                out.Type = asked == codes[0] ? 9 : 0;
                return true;
            }
        return false;
    }
    std::string indexStockOf(const std::string&) override { return "SH000001"; }
    int subscribeMin(const std::string& code, int, const std::weak_ptr<Quote_recv_callback>& cb) override {
        // The id is incremented before use, so the first subscription gets 2 and none gets the 0
        // that the other requests return. Subscribing again to the same code replaces the entry,
        // so only the latest callback is served.
        callbacks[code] = {++nextId, cb};
        return nextId;
    }
    int subscribeQuote(const std::string&, const std::weak_ptr<Quote_recv_callback>&) override { return 0; }
    int historyMin(const std::string&, int, const std::weak_ptr<Quote_recv_callback>&) override { return 0; }
    int tradeDates(const std::string&, const std::string&, int, const std::weak_ptr<Quote_recv_callback>&) override {
        return 0;
    }
    void unsubscribe(int, const std::weak_ptr<Quote_recv_callback>&) override {}
    int today() override { return dates[dayCount - 1]; }

    // The security's static record and its five days.
    void deliverDays(int security) {
        // For a code without a subscription operator[] adds an empty entry, whose weak pointer
        // locks to null, and the delivery ends silently. A security must therefore be subscribed
        // before its days are delivered.
        const auto& [id, weak] = callbacks[codes[security]];
        auto cb = weak.lock();
        if (cb == nullptr) return;
        MinStaticInfo info{};
        std::strncpy(info.Obj, codes[security], sizeof(info.Obj) - 1);
        info.RiQi = dates[dayCount - 1];
        info.ZuoShou = prevCloses[security];
        // Two sessions given as HHMM, 120 minutes each, which agrees with the 240 bars built for a
        // day.
        info.PeriodCount = 2;
        info.KaiShiShiJian[0] = 930;
        info.JieShuShiJian[0] = 1130;
        info.KaiShiShiJian[1] = 1300;
        info.JieShuShiJian[1] = 1500;
        // The static record goes out before any bars, then each day follows in a call of its own.
        // The records are locals of this method, so the pointers handed over are valid only during
        // the call.
        cb->recv(id, RequestKind::MinuteStatic, 0, reinterpret_cast<const char*>(&info), sizeof(info));
        for (const int date : dates) {
            std::vector<_KLINEDATA> bars;
            for (int k = 0; k < fullDay; ++k) bars.push_back(barAt(security, date, k));
            cb->recv(id, RequestKind::MinuteBars, 0, reinterpret_cast<const char*>(bars.data()),
                     static_cast<int>(bars.size() * sizeof(_KLINEDATA)));
        }
    }

private:
    int nextId = 1;
    std::map<std::string, std::pair<int, std::weak_ptr<Quote_recv_callback>>> callbacks;
};

void deliverPosts() {
    // Twenty short runs of the message loop, about 40 ms in all, also give a turn to messages that
    // are posted while earlier ones are being handled.
    for (int i = 0; i < 20; ++i) juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
}

// Sets the chart up once and times only its repainting. The inner scope destroys the view and then
// its source while the skin is still alive and installed.
void RepaintChart(benchmark::State& state) {
    LookAndFeel_S1 skin;
    juce::LookAndFeel::setDefaultLookAndFeel(&skin);
    {
        ThreeSecurities source;
        MinuteView view("MinuteView", source);
        juce::DynamicObject::Ptr properties = new juce::DynamicObject();
        properties->setProperty("isLite", false);
        view.applyProperties(juce::var(properties.get()));
        view.setSize(width, height);
        view.getData().setDays(dayCount);
        view.setCode(codes[0]);
        view.setLowerPane(MinuteView::macdPane);
        // deliverDays reaches only codes that already have a subscription, so each delivery comes
        // after the call that puts its security on the chart.
        source.deliverDays(0);
        view.getMainBlock().addOverlay(codes[1]);
        view.getMainBlock().addOverlay(codes[2]);
        source.deliverDays(1);
        source.deliverDays(2);
        deliverPosts();
        // JUCE calls resized by itself only when the size changes, so the layout is run again by
        // hand now that the data are in, and the messages it may post are taken before timing
        // starts.
        view.resized();
        deliverPosts();
        // Both lines must hold 5 * 240 = 1200 points. Otherwise the run is marked as failed and
        // the timing loop below makes no iterations, so an empty chart cannot yield a fast result.
        if (view.getMainBlock().getMainView().getPoints().size() != dayCount * fullDay ||
            view.getMainBlock().getOverlay(1).getPoints().size() != dayCount * fullDay)
            state.SkipWithError("the chart did not take the five days");
        juce::Image image(juce::Image::ARGB, width, height, true);
        for (auto _ : state) {
            // New data invalidate the buffered price pane: paint it afresh every time.
            view.getMainBlock().repaint();
            juce::Graphics g(image);
            view.paintEntireComponent(g, true);
        }
        // Reading a pixel back keeps the painted image observable, so the drawing counts as used
        // work.
        benchmark::DoNotOptimize(image.getPixelAt(width / 2, height / 2));
    }
    // The default must stop pointing at skin before skin leaves scope; with null JUCE falls back
    // to its own look.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

// --- the same drawing with bare JUCE calls over prepared arrays ---

struct PlainChart {
    // Computes all points, sticks and labels in advance, so paint spends its time on building
    // paths and drawing, not on generating data.
    PlainChart() {
        // (1600 - 100) / 1200 gives 1.25 pixels a minute, with 50 pixels left free on each side
        // for the scales.
        const float dx = (width - 100.0f) / (dayCount * fullDay);
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < dayCount * fullDay; ++i) {
                const auto bar = barAt(s, dates[i / fullDay], i % fullDay);
                const float change = static_cast<float>(bar.ChengJiaoJia / prevCloses[s] - 1);
                // No change lies at y = 310, and 2.5% covers 290 pixels: +2.5% lands at 20, -2.5%
                // at 600, and the largest price swing of +2% at 78.
                lines[s].push_back({50 + i * dx, 20 + 290 - change * 290 / 0.025f});
                if (s == 0) {
                    const float avg = static_cast<float>(bar.JunJia / prevCloses[s] - 1);
                    average.push_back({50 + i * dx, 20 + 290 - avg * 290 / 0.025f});
                    const float m = static_cast<float>(std::sin(0.03 * i));
                    diff.push_back({50 + i * dx, 640 + 60 * m});
                    dea.push_back({50 + i * dx, 640 + 50 * static_cast<float>(std::sin(0.03 * i - 0.2))});
                    sticks.push_back(m * 40);
                }
            }
        // The texts run from 10.00 to 10.20. paint also takes the first eight of them for its
        // other texts, so the list must not become shorter than that.
        for (int t = 0; t < 21; ++t) labels.push_back(juce::String(10.0 + t * 0.01, 2));
    }

    static juce::Path pathOf(const std::vector<juce::Point<float>>& points) {
        juce::Path path;
        // A JUCE path stores a marker and two coordinates for each point, hence three floats
        // apiece. The list must not be empty, since front() is read next.
        path.preallocateSpace(static_cast<int>(points.size()) * 3 + 3);
        path.startNewSubPath(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
        return path;
    }

    void paint(juce::Graphics& g) const {
        g.fillAll(juce::Colour(0xff000000));
        // The grid: dashed rows and columns, solid at the previous close and the day boundaries.
        g.setColour(juce::Colour(0xff282d39));
        g.drawRect(0, 0, width, height, 1);
        const auto dashedRow = [&g](int y, int left, int right) {
            // Dashes of 3 pixels repeat every 7; the last one is cut so that it does not run past
            // the right end.
            for (int x = left; x < right; x += 7) g.fillRect(x, y, std::min(3, right - x), 1);
        };
        const auto dashedColumn = [&g](int x, int top, int bottom) {
            for (int y = top; y < bottom; y += 9) g.fillRect(x, y, 1, std::min(4, bottom - y));
        };
        // Rows lie 32 pixels apart from y = 54 to 566, around the solid one at 310, which is the
        // height of an unchanged price.
        for (int row = -8; row <= 8; ++row) {
            if (row == 0)
                g.drawHorizontalLine(310, 50.0f, width - 50.0f);
            else
                dashedRow(310 + row * 32, 50, width - 50);
        }
        for (int row = 0; row < 7; ++row) dashedRow(620 + row * 35, 50, width - 50);
        for (int column = 0; column < 20; ++column) {
            // 75 pixels are 60 minutes at 1.25 pixels each, so four columns make a day and each
            // column divisible by four stands at a day's start.
            const int x = 50 + column * 75;
            for (const auto& [top, bottom] : {std::pair{20, 600}, std::pair{600, 850}}) {
                if (column % 4 == 0)
                    g.drawVerticalLine(x, static_cast<float>(top), static_cast<float>(bottom));
                else
                    dashedColumn(x, top, bottom);
            }
        }
        // The price line and its shade.
        auto line = pathOf(lines[0]);
        // A copy is extended down to the pane's bottom edge and closed; line itself must stay
        // open, or its stroke would also trace that outline.
        auto shade = line;
        shade.lineTo(lines[0].back().x, 600.0f);
        shade.lineTo(lines[0].front().x, 600.0f);
        shade.closeSubPath();
        // The fill fades from about 40% opacity at the top to nothing at y = 600. It is painted
        // before the stroke so that the price line stays on top.
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x662585ff), 0, 20, juce::Colours::transparentBlack, 0, 600, false));
        g.fillPath(shade);
        g.setColour(juce::Colour(0xff65adff));
        g.strokePath(line, juce::PathStrokeType(1.0f));
        g.setColour(juce::Colour(0xffffe400));
        g.strokePath(pathOf(average), juce::PathStrokeType(1.0f));
        g.setColour(juce::Colour(0xff00fafa));
        g.strokePath(pathOf(lines[1]), juce::PathStrokeType(1.0f));
        g.setColour(juce::Colour(0xffff00ff));
        g.strokePath(pathOf(lines[2]), juce::PathStrokeType(1.0f));
        // MACD: sticks and two curves.
        for (std::size_t i = 0; i < sticks.size(); ++i) {
            g.setColour(sticks[i] > 0 ? juce::Colour(0xffff2d4b) : juce::Colour(0xff01d56a));
            // Positive sticks rise from 640 and negative ones hang below it; min and max keep the
            // top before the bottom in both cases. Truncating x puts the first five sticks in
            // columns 50, 51, 52, 53 and 55, so some columns stay empty.
            g.drawVerticalLine(static_cast<int>(diff[i].x), std::min(640.0f, 640 - sticks[i]), std::max(640.0f, 640 - sticks[i]));
        }
        g.setColour(juce::Colours::white);
        g.strokePath(pathOf(diff), juce::PathStrokeType(1.0f));
        g.setColour(juce::Colour(0xffffe400));
        g.strokePath(pathOf(dea), juce::PathStrokeType(1.0f));
        // Texts: two price scales, the lower scale, the time axis, the legend and the pane title.
        g.setFont(14.0f);
        for (std::size_t t = 0; t < labels.size(); ++t) {
            g.drawText(labels[t], 0, 20 + static_cast<int>(t) * 28, 48, 14, juce::Justification::centredRight, false);
            g.drawText(labels[t] + "%", width - 50, 20 + static_cast<int>(t) * 28, 48, 14, juce::Justification::centredLeft, false);
        }
        for (int t = 0; t < 6; ++t) g.drawText(labels[static_cast<std::size_t>(t)], 0, 620 + t * 40, 48, 14, juce::Justification::centredRight, false);
        for (int t = 0; t < 16; ++t) g.drawText("05/14", 50 + t * 95, 875, 60, 25, juce::Justification::centred, false);
        g.setFont(15.0f);
        for (int t = 0; t < 8; ++t) g.drawText(labels[static_cast<std::size_t>(t)], 100 + t * 110, 0, 100, 20, juce::Justification::centredLeft, false);
        for (int t = 0; t < 4; ++t) g.drawText("MACD:0.012", 52 + t * 120, 600, 110, 20, juce::Justification::centredLeft, false);
        for (int t = 0; t < 3; ++t) g.drawText(labels[static_cast<std::size_t>(t)], 10 + t * 90, 874, 80, 26, juce::Justification::centred, false);
    }

    std::vector<juce::Point<float>> lines[3];
    std::vector<juce::Point<float>> average, diff, dea;
    std::vector<float> sticks;
    std::vector<juce::String> labels;
};

void RepaintReferenceJuce(benchmark::State& state) {
    // Built outside the loop, so generating the bars is not timed, while the paths are built anew
    // from the points in every iteration.
    PlainChart chart;
    juce::Image image(juce::Image::ARGB, width, height, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        chart.paint(g);
    }
    benchmark::DoNotOptimize(image.getPixelAt(width / 2, height / 2));
}

BENCHMARK(RepaintReferenceJuce)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintChart)->Unit(benchmark::kMillisecond);

}  // namespace

// Both benchmarks registered themselves during static initialisation, before main is entered.
int main(int argc, char** argv) { return benchsupport::runInJuceSession(argc, argv); }
