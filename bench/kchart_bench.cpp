// The K-line chart component, each figure beside its reference in the same run:
//  - painting the whole chart (300 candles, price and time axes with their grid, MA over the
//    candles, the VOL and MACD sub-panes, the title row) into an image, beside bare JUCE calls
//    drawing the same rectangles, lines, paths and texts from plain arrays;
//  - one pushed bar, a new one or a new price for the newest one, from the data module's reply
//    callback to the chart ready to repaint (the hand-over, the price pane, the legend, both
//    sub-panes and the axes brought up to date), beside plain loops over the same bars in plain
//    columns with the same push: MA, VOL and MACD brought up to date for the newest bar only,
//    handed to the message thread by the same post through JUCE's queue as the chart's push and
//    without it (the arithmetic only), and recomputed whole; the post alone, with no work in
//    the message, so that each side's own work reads apart from the post, which costs what the
//    machine's message queue costs, and the first touch of a fresh page;
//  - the first 300 pushes (new bars, new prices of the newest bar) onto a chart just made over
//    1,000, 10,000 and 100,000 bars, beside the 300 pushed after them, with the slowest push over
//    the median one: a push costs the bars it changes from the first on.
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "kline/axes/x_coordinate.h"
#include "kline/chart/k_chart.h"
#include "kline/chart/pane_layout.h"
#include "kline/indicator/legend_value.h"
#include "kline/model/history_data_mgr.h"
#include "kline_bench_support.h"
#include "support/system_store.h"

namespace {

using kline_bench::BenchService;
using kline_bench::randomWalk;

constexpr int kBars = 2000;
constexpr int kVisible = 300;
constexpr int kWidth = 1300;
constexpr int kHeight = 800;
constexpr const char* kIndicators[] = {"MA", "VOL", "MACD"};

juce::Colour skinColour(int id) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(id); }

// A full chart of 2,000 daily bars showing the newest 300, MA over the candles, VOL and MACD
// beneath. Painting is measured unbuffered: every iteration draws every pane.
struct ChartUnderTest {
    explicit ChartUnderTest(int barCount = kBars) : bars(barCount) {
        juce::LookAndFeel::setDefaultLookAndFeel(&skin);
        folder.setAsCurrentWorkingDirectory();
        ChartEnvironment environment;
        environment.klines = service;
        environment.formulas = &kline_test::systemStore();
        environment.history = &history;
        chart = std::make_unique<Qv_KChart>("KChart_bench", environment);
        chart->applyProperties(juce::JSON::parse(R"({"SubChart": ["VOL", "MACD"], "MainChart": ["MA"]})"));
        chart->getPricePane().setDefaultCount(kVisible);
        chart->setSize(kWidth, kHeight);
        chart->setCode("SH600000");
        deliver(randomWalk(barCount));
        chart->getPricePane().setBufferedToImage(false);
        for (int i = 0; i < chart->getSubPaneCount(); ++i)
            chart->getSubPane(i)->setBufferedToImage(false);
        image = juce::Image(juce::Image::ARGB, kWidth, kHeight, true);
        paint();
        settle();
    }
    ~ChartUnderTest() {
        chart.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        folder.deleteRecursively();
    }

    // Hands a run of bars to the chart's model as the data module's thread would, and runs the
    // message loop until the chart has taken it.
    void deliver(const BarRun& run) {
        auto& model = chart->getData();
        const auto size = model.getSize();
        const auto before = size == 0 ? 0.0 : model.getBars().back().ShouPanJia;
        service->receiver.lock()->recv(2, RequestKind::KlineBars, kline::kDayPeriod,
                                       reinterpret_cast<const char*>(run.data()),
                                       static_cast<int>(run.size() * sizeof(_KLINEDATA)));
        while (model.getSize() == size && (size == 0 || model.getBars().back().ShouPanJia == before))
            juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
    }
    // Runs the message loop until what the chart posted as it opened (its indicator group's
    // button clicked) has been handled, as the program's loop handles it before a push comes:
    // until a message posted after it has come through.
    void settle() {
        struct Probe : juce::MessageListener {
            bool seen = false;
            void handleMessage(const juce::Message&) override { seen = true; }
        } probe;
        probe.postMessage(new juce::Message());
        while (!probe.seen)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
    }
    void paint() {
        juce::Graphics g(image);
        chart->paintEntireComponent(g, true);
    }

    int bars;
    LookAndFeel_S1 skin;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("kchart_bench", "");
    bool made = folder.createDirectory();
    std::shared_ptr<BenchService> service = std::make_shared<BenchService>();
    CK_HistoryDataMgr history{service};
    std::unique_ptr<Qv_KChart> chart;
    juce::Image image;
};

std::unique_ptr<ChartUnderTest>& holder() {
    static std::unique_ptr<ChartUnderTest> made;
    return made;
}

// The chart of barCount bars, made anew when the one held has another count.
ChartUnderTest& chart(int barCount = kBars) {
    if (holder() == nullptr || holder()->bars != barCount) {
        holder().reset();
        holder() = std::make_unique<ChartUnderTest>(barCount);
    }
    return *holder();
}

// ---- painting the whole chart --------------------------------------------------------------

void BM_PaintWholeChart(benchmark::State& state) {
    ChartUnderTest& c = chart();
    for (auto _ : state)
        c.paint();
}
BENCHMARK(BM_PaintWholeChart)->Unit(benchmark::kMicrosecond);

// What the chart draws, as plain arrays in chart coordinates: rectangles to fill by colour
// (candle bodies, outlines and wicks, volume boxes, MACD sticks, frames), the dashed grid rows of
// each plot, the line outputs' points and the texts with their boxes.
struct ChartPicture {
    // Whole-pixel rectangles apart: they fill without edge tables. Outlines off the pixel grid
    // stay whole: drawn side by side, their corners would blend otherwise.
    struct Fill {
        juce::Colour colour;
        std::vector<juce::Rectangle<int>> pixels;
        std::vector<juce::Rectangle<float>> rects;
        std::vector<juce::Rectangle<float>> outlines;
        void add(juce::Rectangle<float> r) {
            if (r.isEmpty())
                return;
            if (r.toNearestInt().toFloat() == r)
                pixels.push_back(r.toNearestInt());
            else
                rects.push_back(r);
        }
    };
    struct Grid {
        juce::Point<float> origin;
        float width;
        std::vector<float> rows;
    };
    struct Polyline {
        juce::Colour colour;
        std::vector<juce::Point<float>> points;
    };
    struct Text {
        juce::String text;
        juce::Rectangle<int> box;
        juce::Colour colour;
        juce::Font font;
        juce::Justification justification;
    };
    juce::Colour background;
    std::vector<Fill> fills;
    juce::Colour gridColour;
    std::vector<Grid> grids;
    std::vector<Polyline> lines;
    std::vector<Text> texts;

    Fill& fillOf(juce::Colour colour) {
        for (auto& fill : fills)
            if (fill.colour == colour)
                return fill;
        fills.push_back({colour, {}, {}, {}});
        return fills.back();
    }
    void outline(juce::Colour colour, juce::Rectangle<float> r) {
        auto& fill = fillOf(colour);
        if (r.toNearestInt().toFloat() != r) {
            fill.outlines.push_back(r);
            return;
        }
        for (const auto& side : {r.removeFromTop(1.0f), r.removeFromBottom(1.0f), r.removeFromLeft(1.0f), r.removeFromRight(1.0f)})
            fill.add(side);
    }
    void verticalLine(juce::Colour colour, float x, float top, float bottom) {
        if (top < bottom)
            fillOf(colour).add({x, top, 1.0f, bottom - top});
    }
};

// The candles as the price pane draws them: whole-pixel bodies (falling solid, rising hollow),
// wicks one pixel wide from the centre column.
void addCandles(ChartPicture& out, const CK_View<CK_Data>& view, juce::Point<float> origin) {
    const auto plot = view.getPlotArea().toFloat();
    const double half = view.getBarWidth() / 2.0;
    const double pitch = static_cast<double>(view.getBarWidth()) + view.getGap();
    double x = plot.getX() + half;
    for (int i = 0; i < view.getViewBarCount(); ++i, x += pitch) {
        const auto& r = view.getRecord(i);
        const float open = r.points[CandleRecord::openPoint].y, high = r.points[CandleRecord::highPoint].y;
        const float low = r.points[CandleRecord::lowPoint].y, close = r.points[CandleRecord::closePoint].y;
        if (high > plot.getBottom() || low < plot.getY() || r.time == 0)
            continue;
        const int direction = CK_View<CK_Data>::directionOf(r);
        const auto colour = skinColour(direction < 0 ? colour_ids::klineFallingCandle : colour_ids::klineRisingCandle);
        const double left = x - half;
        const int x0 = juce::roundToInt(left);
        const int x1 = std::max(x0 + 1, juce::roundToInt(left + view.getBarWidth()));
        const float centre = static_cast<float>(static_cast<int>((left + left + view.getBarWidth()) / 2)) + origin.x;
        const float top = std::min(open, close), bottom = std::max(open, close);
        if (open == close) {
            out.fillOf(colour).add(juce::Rectangle<float>(static_cast<float>(x0), static_cast<float>(static_cast<int>(open)),
                                                                      static_cast<float>(x1 - x0), 1.0f) + origin);
        } else {
            const int y0 = juce::roundToInt(top);
            const int y1 = std::max(y0 + 1, juce::roundToInt(bottom));
            const auto body = juce::Rectangle<int>(x0, y0, x1 - x0, y1 - y0).toFloat() + origin;
            if (direction < 0)
                out.fillOf(colour).add(body);
            else
                out.outline(colour, body);
        }
        if (high != open)
            out.verticalLine(colour, centre, high + origin.y, (direction < 0 ? open : close) + origin.y);
        if (low != close)
            out.verticalLine(colour, centre, (direction < 0 ? close : open) + origin.y, low + origin.y);
    }
}

// The highest high and the lowest low of the window, each with an arrow pointing at its bar.
void addHighLowMarks(ChartPicture& out, const CK_View<CK_Data>& view, const CK_Data& data, juce::Point<int> origin) {
    int hi = -1, lo = -1;
    data.getExtremeIndexes(hi, lo);
    const int begin = data.getBeginIndex();
    const juce::Font font(14.0f);
    const int height = static_cast<int>(font.getHeight());
    const float plotX = static_cast<float>(view.getPlotArea().getX());
    const auto mark = [&](int index, double price, int point, int lift) {
        const float x = static_cast<float>(index - begin) * view.getBarPitch() + view.getBarWidth() / 2 + plotX;
        const float y = view.getRecord(index - begin).points[point].y;
        juce::String text = juce::String::formatted("%." + juce::String(data.getDecimals()) + "f", price);
        const float width = font.getStringWidthFloat(text) + font.getStringWidthFloat(juce::String::fromUTF8("\xe2\x86\x92"));
        const bool roomLeft = plotX < x - width;
        text += juce::String::fromUTF8(roomLeft ? "\xe2\x86\x92" : "\xe2\x86\x90");
        const int left = static_cast<int>(roomLeft ? x - width : x);
        out.texts.push_back({text, juce::Rectangle<int>(left, static_cast<int>(y - static_cast<float>(lift)), static_cast<int>(width), height) + origin,
                             skinColour(colour_ids::klinePriceMarkText), font, juce::Justification::centred});
    };
    mark(hi, data.getBars()[static_cast<std::size_t>(hi)].ZuiGaoJia, CandleRecord::highPoint, 0);
    mark(lo, data.getBars()[static_cast<std::size_t>(lo)].ZuiDiJia, CandleRecord::lowPoint, static_cast<int>(font.getHeight() * 0.6f));
}

// An indicator block's outputs: lines, volume boxes and MACD sticks.
void addOutputs(ChartPicture& out, CFormulaBlock& block, juce::Point<float> origin) {
    auto& painter = block.getView();
    const auto& data = *block.getData();
    const float bottom = static_cast<float>(painter.getPlotArea().getBottom());
    const float zero = painter.valueToY(0);
    for (const auto& item : painter.getItems()) {
        ChartPicture::Polyline line{juce::Colour(static_cast<juce::uint32>(data.getOutputValue(item.outputIndex, 0, "Color"))), {}};
        for (int i = data.getBeginIndex(); i <= data.getEndIndex(); ++i) {
            const auto& r = item.bars[static_cast<std::size_t>(i)];
            if (!r.hasValue())
                continue;
            const auto p = r.p1 + origin;
            if (item.line->lineStyle == kline::volumeStickStyle) {
                const float w = painter.getBarWidth();
                const juce::Rectangle<float> box(p.x - w / 2, p.y, w, bottom + origin.y - p.y);
                if (data.getBarDirection(i) < 0)
                    out.fillOf(skinColour(colour_ids::klineFallingCandle)).add(box);
                else
                    out.outline(skinColour(colour_ids::klineRisingCandle), box);
            } else if (item.line->lineStyle == kline::colourStickStyle) {
                const float x = static_cast<float>(static_cast<int>(r.p1.x)) + origin.x;
                if (r.p1.y <= zero)
                    out.verticalLine(skinColour(colour_ids::klineRise), x, p.y, zero + origin.y);
                else
                    out.verticalLine(skinColour(colour_ids::klineFall), x, zero + origin.y, p.y);
            } else {
                line.points.push_back(p);
            }
        }
        if (line.points.size() > 1)
            out.lines.push_back(std::move(line));
    }
}

// The grid rows of a plot at its axis labels.
void addGrid(ChartPicture& out, const AxisLabels& labels, juce::Rectangle<int> plotInChart) {
    ChartPicture::Grid grid{plotInChart.getPosition().toFloat(), static_cast<float>(plotInChart.getWidth()), {}};
    for (const auto& label : labels)
        if (!label.noGridLine)
            grid.rows.push_back(label.position.y);
    out.grids.push_back(std::move(grid));
}

// A value axis's labels: left-aligned one pixel in, kept whole inside the axis.
void addValueLabels(ChartPicture& out, const AxisLabels& labels, juce::Rectangle<int> axis) {
    const juce::Font font(14.0f);
    const int height = static_cast<int>(font.getHeight());
    for (const auto& label : labels) {
        const int row = std::clamp(static_cast<int>(label.position.y), height / 2, axis.getHeight() - height / 2) + axis.getY();
        out.texts.push_back({label.text, {axis.getX() + 1, row - height / 2, axis.getWidth() - 1, height},
                             skinColour(label.colourId), font, juce::Justification::bottomLeft});
    }
}

// The time axis: a tick and a centred text per label.
void addTimeLabels(ChartPicture& out, const CX_Coordinate& axis) {
    const juce::Font font(14.0f);
    const int height = static_cast<int>(font.getHeight());
    const auto area = axis.getBounds();
    for (const auto& label : axis.getLabels()) {
        const int x = static_cast<int>(label.position.x);
        out.verticalLine(skinColour(colour_ids::klineTimeTick), static_cast<float>(x + area.getX()),
                         static_cast<float>(area.getY()), static_cast<float>(area.getY() + 1));
        const int width = font.getStringWidth(label.text);
        out.texts.push_back({label.text, {area.getX() + std::max(0, x - width / 2), area.getY() + 1, width, height},
                             skinColour(label.colourId), font, juce::Justification::centred});
    }
}

// Every visible label and legend value below the component, as it draws itself.
void addTexts(ChartPicture& out, juce::Component& parent, const juce::Component& chart) {
    for (auto* child : parent.getChildren()) {
        if (!child->isVisible())
            continue;
        const auto box = chart.getLocalArea(child->getParentComponent(), child->getBounds());
        if (auto* label = dynamic_cast<juce::Label*>(child)) {
            if (label->getText().isNotEmpty())
                out.texts.push_back({label->getText(), label->getBorderSize().subtractedFrom(box),
                                     label->findColour(juce::Label::textColourId), label->getFont(),
                                     label->getJustificationType()});
        } else if (auto* value = dynamic_cast<LegendValue*>(child)) {
            if (value->getText().isNotEmpty())
                out.texts.push_back({value->getText(), value->getMargins().subtractedFrom(box), value->getTextColour(),
                                     value->getFont(), juce::Justification::centredLeft});
        } else {
            addTexts(out, *child, chart);
        }
    }
}

ChartPicture pictureOf(Qv_KChart& chart) {
    ChartPicture out;
    out.background = skinColour(colour_ids::componentBackground);
    out.gridColour = skinColour(colour_ids::klineGrid);
    const auto grid = out.gridColour;
    out.outline(grid, juce::Rectangle<int>(0, 0, chart.getWidth(), kline::titleRowHeight + 1).toFloat());
    auto& pane = chart.getPricePane();
    const auto plot = pane.getViewContext().getBounds() + pane.getPosition();
    out.outline(grid, pane.getBounds().toFloat());
    addGrid(out, pane.getPriceAxis().getLabels(), plot);
    addValueLabels(out, pane.getPriceAxis().getLabels(), pane.getPriceAxis().getBounds() + pane.getPosition());
    addCandles(out, pane.getCandleView(), plot.getPosition().toFloat());
    addHighLowMarks(out, pane.getCandleView(), chart.getData(), plot.getPosition());
    for (const auto& block : pane.getFormulaBlocks())
        addOutputs(out, *block, (pane.getPosition() + block->getPosition() + block->getPlot().getPosition()).toFloat());
    for (int i = 0; i < chart.getSubPaneCount(); ++i) {
        auto& block = *chart.getSubPane(i);
        out.outline(grid, block.getBounds().toFloat());
        const auto blockPlot = block.getPlot().getBounds() + block.getPosition();
        addGrid(out, block.getValueAxis()->getLabels(), blockPlot);
        addValueLabels(out, block.getValueAxis()->getLabels(), block.getValueAxis()->getBounds() + block.getPosition());
        addOutputs(out, block, blockPlot.getPosition().toFloat());
    }
    out.outline(grid, chart.getTimeAxis().getBounds().toFloat());
    addTimeLabels(out, chart.getTimeAxis());
    addTexts(out, chart.getLegend(), chart);
    for (int i = 0; i < chart.getSubPaneCount(); ++i)
        addTexts(out, *chart.getSubPane(i)->getLegend(), chart);
    return out;
}

// Bare JUCE drawing the picture with the cheapest call for each part: the dashes of a grid row as
// one list; the rectangles by colour, each filled alone (whole-pixel ones need no edge table, and
// a list of hundreds spread over the plot costs more than its rectangles one by one: its edge
// table spans every row it reaches), outlines off the pixel grid by drawRect; one path stroked
// per line; a drawText per text.
void drawPicture(juce::Graphics& g, const ChartPicture& picture) {
    static const float dashes[] = {3.0f, 4.0f};
    g.fillAll(picture.background);
    juce::RectangleList<float> list;
    g.setColour(picture.gridColour);
    for (const auto& grid : picture.grids) {
        for (const float row : grid.rows) {
            list.clear();
            for (float x = 0; x < grid.width; x += dashes[0] + dashes[1])
                list.addWithoutMerging({grid.origin.x + x, grid.origin.y + row - 0.5f, std::min(dashes[0], grid.width - x), 1.0f});
            g.fillRectList(list);
        }
    }
    for (const auto& fill : picture.fills) {
        g.setColour(fill.colour);
        for (const auto& r : fill.pixels)
            g.fillRect(r);
        for (const auto& r : fill.rects)
            g.fillRect(r);
        for (const auto& r : fill.outlines)
            g.drawRect(r, 1.0f);
    }
    const juce::PathStrokeType stroke(1.0f);
    for (const auto& line : picture.lines) {
        juce::Path path;
        path.startNewSubPath(line.points.front());
        for (std::size_t i = 1; i < line.points.size(); ++i)
            path.lineTo(line.points[i]);
        g.setColour(line.colour);
        g.strokePath(path, stroke);
    }
    for (const auto& t : picture.texts) {
        g.setColour(t.colour);
        g.setFont(t.font);
        g.drawText(t.text, t.box, t.justification, false);
    }
}

void BM_BareJuceDrawingTheSameChart(benchmark::State& state) {
    ChartUnderTest& c = chart();
    const ChartPicture picture = pictureOf(*c.chart);
    for (auto _ : state) {
        juce::Graphics g(c.image);
        drawPicture(g, picture);
    }
    std::size_t rects = 0;
    for (const auto& fill : picture.fills)
        rects += fill.pixels.size() + fill.rects.size() + fill.outlines.size();
    state.counters["rects"] = static_cast<double>(rects);
    state.counters["paths"] = static_cast<double>(picture.lines.size());
    state.counters["texts"] = static_cast<double>(picture.texts.size());
}
BENCHMARK(BM_BareJuceDrawingTheSameChart)->Unit(benchmark::kMicrosecond);

// ---- one pushed bar --------------------------------------------------------------------------

// The processor time of the calling thread, in microseconds.
double threadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The wall time, in microseconds.
double wallMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The processor time of each push of a run, in push order, and what else each push took: its
// wall time, the page faults the calling thread took during it and the times it left the
// processor (waiting, or taken off by the scheduler). A push slow by its own work shows faults
// or time on the processor; one slowed by the machine shows wall time far above processor time.
class PushTimes {
public:
    explicit PushTimes(std::size_t pushes) { pushes_.reserve(pushes); }

    template <typename Push>
    void time(Push&& push) {
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        const double wall = wallMicroseconds();
        const double start = threadMicroseconds();
        push();
        const double cpu = threadMicroseconds() - start;
        const double wallTaken = wallMicroseconds() - wall;
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        pushes_.push_back({cpu, wallTaken, after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt,
                           after.ru_nvcsw - before.ru_nvcsw + after.ru_nivcsw - before.ru_nivcsw});
    }
    // The slowest push over the median one, which push it was (from 1), the median, and the
    // slowest push's wall time, faults and switches, as counters: a push that copies what the
    // chart holds stands far above the others; one that maps new memory shows its faults.
    void report(benchmark::State& state) const {
        std::vector<double> sorted;
        sorted.reserve(pushes_.size());
        for (const auto& p : pushes_)
            sorted.push_back(p.cpu);
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        const auto slowest = std::max_element(pushes_.begin(), pushes_.end(),
                                              [](const Push& a, const Push& b) { return a.cpu < b.cpu; });
        long faults = 0;
        for (const auto& p : pushes_)
            faults += p.faults;
        state.counters["median_push_us"] = median;
        state.counters["slowest_push_us"] = slowest->cpu;
        state.counters["slowest_over_median"] = slowest->cpu / median;
        state.counters["slowest_push"] = static_cast<double>(slowest - pushes_.begin() + 1);
        state.counters["slowest_push_wall_us"] = slowest->wall;
        state.counters["slowest_push_faults"] = static_cast<double>(slowest->faults);
        state.counters["slowest_push_switches"] = static_cast<double>(slowest->switches);
        state.counters["page_faults"] = static_cast<double>(faults);
    }
    // The sum of pushes from..to (push numbers from 0).
    double sum(std::size_t from, std::size_t to) const {
        double total = 0;
        for (std::size_t i = from; i < to; ++i)
            total += pushes_[i].cpu;
        return total;
    }

private:
    struct Push {
        double cpu;
        double wall;
        long faults;
        long switches;
    };
    std::vector<Push> pushes_;
};

// A new bar (newBar), or a new price for the newest bar (the usual push, many a minute). Every
// run starts from a chart just made with the held bars, as the references start from those bars:
// a chart grown by earlier runs would be measured against columns that did not grow. `settled`
// pushes go before the timed ones, untimed; `after` pushes follow them, outside the figure but
// timed one by one as the others: the counters give the slowest push of all over the median one,
// and with `after`, the timed pushes over those after them (`first_over_next`).
void pushedBar(benchmark::State& state, bool newBar, int barCount = kBars, int settled = 0, int after = 0) {
    holder().reset();
    ChartUnderTest& c = chart(barCount);
    _KLINEDATA bar = c.chart->getData().getBars().back();
    const auto push = [&] {
        if (newBar)
            bar.ShiJian += 86400;
        bar.ShouPanJia = bar.ShouPanJia == bar.KaiPanJia ? bar.KaiPanJia + 0.01 : bar.KaiPanJia;
        c.deliver({bar});
    };
    for (int i = 0; i < settled; ++i)
        push();
    PushTimes times(static_cast<std::size_t>(state.max_iterations + after));
    for (auto _ : state)
        times.time(push);
    for (int i = 0; i < after; ++i)
        times.time(push);
    times.report(state);
    if (after > 0) {
        const auto timed = static_cast<std::size_t>(state.iterations());
        state.counters["first_over_next"] =
            (times.sum(0, timed) / static_cast<double>(timed)) /
            (times.sum(timed, timed + static_cast<std::size_t>(after)) / after);
    }
    const auto& volume = *c.chart->getSubPane(0)->getData();
    if (volume.getOutputValue(0, c.chart->getData().getSize() - 1, "FormulaData") !=
        static_cast<double>(c.chart->getData().getBars().back().ChengJiaoLiang))
        state.SkipWithError("VOL does not show the pushed bar");
}

void BM_PushedBarToReadyToRepaint(benchmark::State& state) { pushedBar(state, true); }
BENCHMARK(BM_PushedBarToReadyToRepaint)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_PushedNewestBarToReadyToRepaint(benchmark::State& state) { pushedBar(state, false); }
BENCHMARK(BM_PushedNewestBarToReadyToRepaint)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The first 300 pushes onto a chart just made, and 300 more after those (the steady cost), over
// 1,000, 10,000 and 100,000 bars, for new bars and for new prices of the newest bar: a push that
// pays for the history it lands on shows as a first run dearer than the settled one, growing
// with the bars, and as a single push far above the median. The first runs also time the 300
// pushes after them on the same chart (`first_over_next`), so that a program run once per size
// and kind (a fresh process, its heap as the program's) reads the ratio from one chart.
constexpr int kPushRun = 300;

void BM_FirstPushedBarsOnChartJustMade(benchmark::State& state) {
    pushedBar(state, true, static_cast<int>(state.range(0)), 0, kPushRun);
}
BENCHMARK(BM_FirstPushedBarsOnChartJustMade)->ArgName("bars")->Arg(1000)->Arg(10000)->Arg(100000)
    ->Iterations(kPushRun)->Unit(benchmark::kMicrosecond);

void BM_PushedBarsAfterTheFirst300(benchmark::State& state) {
    pushedBar(state, true, static_cast<int>(state.range(0)), kPushRun);
}
BENCHMARK(BM_PushedBarsAfterTheFirst300)->ArgName("bars")->Arg(1000)->Arg(10000)->Arg(100000)
    ->Iterations(kPushRun)->Unit(benchmark::kMicrosecond);

void BM_FirstNewPricesOnChartJustMade(benchmark::State& state) {
    pushedBar(state, false, static_cast<int>(state.range(0)), 0, kPushRun);
}
BENCHMARK(BM_FirstNewPricesOnChartJustMade)->ArgName("bars")->Arg(1000)->Arg(10000)->Arg(100000)
    ->Iterations(kPushRun)->Unit(benchmark::kMicrosecond);

void BM_NewPricesAfterTheFirst300(benchmark::State& state) {
    pushedBar(state, false, static_cast<int>(state.range(0)), kPushRun);
}
BENCHMARK(BM_NewPricesAfterTheFirst300)->ArgName("bars")->Arg(1000)->Arg(10000)->Arg(100000)
    ->Iterations(kPushRun)->Unit(benchmark::kMicrosecond);

// The references, over the same bars in plain columns, for a new bar and for a new price of the
// newest bar: MA, VOL and MACD values for the newest bar only (the sums and averages before it
// kept), each push handed to the message thread as the chart's model is handed one (a message
// posted through JUCE's queue, the loop run until it was handled); the same arithmetic alone;
// and the tight full recompute of every value.
// The bars a chart just made holds, which every push run starts from.
BarRun heldBars() { return randomWalk(kBars); }

void bareMaVolMacd(benchmark::State& state, bool newBar, bool fullRecompute) {
    kline_bench::benchmarkPlainPushes(state, heldBars(), newBar, fullRecompute);
}

// Takes each push posted to it on the message thread; without work, it takes the message alone.
class PostedPushes : public juce::MessageListener {
public:
    PostedPushes(const BarRun& bars, bool newBar, bool work = true) : pushes_(bars, newBar, false), work_(work) {}

    // Posts one push and runs the message loop until it has been taken.
    void pushAndWait() {
        const int before = taken_;
        postMessage(new juce::Message());
        while (taken_ == before)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
    }
    double newestMacd() const { return pushes_.newestMacd(); }

private:
    void handleMessage(const juce::Message&) override {
        if (work_)
            pushes_.push();
        ++taken_;
    }

    kline_bench::PlainPushes pushes_;
    bool work_;
    int taken_ = 0;
};

void barePostedMaVolMacd(benchmark::State& state, bool newBar) {
    PostedPushes pushes(heldBars(), newBar);
    for (auto _ : state) {
        pushes.pushAndWait();
        benchmark::DoNotOptimize(pushes.newestMacd());
    }
}

void BM_BarePostedNewestBarOfMaVolMacd(benchmark::State& state) { barePostedMaVolMacd(state, true); }
BENCHMARK(BM_BarePostedNewestBarOfMaVolMacd)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The post alone: a message posted through JUCE's queue and the loop run until it was handled.
void BM_BarePostAlone(benchmark::State& state) {
    PostedPushes posts(heldBars(), true, false);
    for (auto _ : state)
        posts.pushAndWait();
}
BENCHMARK(BM_BarePostAlone)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The other part a figure owes to the machine: the first touch of a fresh page, which a push
// pays whenever its arrays grow into new memory. Each iteration maps 64 pages, writes a byte
// into each and gives them back: the time is that of the 64, the items are the pages (a page's
// time is the inverse of items_per_second).
void BM_FirstTouchOfAFreshPage(benchmark::State& state) {
    constexpr std::size_t kPages = 64;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (auto _ : state) {
        void* block = mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            state.SkipWithError("no memory mapped");
            return;
        }
        auto* bytes = static_cast<volatile char*>(block);
        for (std::size_t i = 0; i < kPages; ++i)
            bytes[i * page] = 1;
        munmap(block, kPages * page);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPages));
}
BENCHMARK(BM_FirstTouchOfAFreshPage)->Unit(benchmark::kMicrosecond);

// The machine's part of a single slow push: a plain loop cut into as many pieces as a run of first
// pushes and the pushes after them, each about a settled push's length and timed as a push is. The
// pieces do the same work, so a piece far above the median one was held back by the machine (an
// interrupt, or the host taking the processor from this virtual one, which the thread's
// processor time counts as its own).
void BM_PlainLoopInPushSizedPieces(benchmark::State& state) {
    const auto piece = [] {
        constexpr int kSteps = 15000;  // about 13 µs here
        double sum = 0;
        for (int k = 0; k < kSteps; ++k)
            sum += k * 0.5;
        benchmark::DoNotOptimize(sum);
    };
    PushTimes times(2 * kPushRun);
    for (auto _ : state)
        times.time(piece);
    for (int i = 0; i < kPushRun; ++i)
        times.time(piece);
    times.report(state);
}
BENCHMARK(BM_PlainLoopInPushSizedPieces)->Iterations(kPushRun)->Unit(benchmark::kMicrosecond);

void BM_BareNewestBarOfMaVolMacdArithmeticOnly(benchmark::State& state) { bareMaVolMacd(state, true, false); }
BENCHMARK(BM_BareNewestBarOfMaVolMacdArithmeticOnly)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BareFullRecomputeOfMaVolMacd(benchmark::State& state) { bareMaVolMacd(state, true, true); }
BENCHMARK(BM_BareFullRecomputeOfMaVolMacd)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BarePostedReplacedNewestBarOfMaVolMacd(benchmark::State& state) { barePostedMaVolMacd(state, false); }
BENCHMARK(BM_BarePostedReplacedNewestBarOfMaVolMacd)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BareReplacedNewestBarOfMaVolMacdArithmeticOnly(benchmark::State& state) { bareMaVolMacd(state, false, false); }
BENCHMARK(BM_BareReplacedNewestBarOfMaVolMacdArithmeticOnly)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BareFullRecomputeAfterReplacedBar(benchmark::State& state) { bareMaVolMacd(state, false, true); }
BENCHMARK(BM_BareFullRecomputeAfterReplacedBar)->Iterations(300)->Unit(benchmark::kMicrosecond);

// With QV_KCHART_BENCH_PICTURES naming a folder, what both paint benchmarks draw goes there
// (chart.png, reference.png), to be compared by eye.
void writePictures(const juce::File& folder) {
    folder.createDirectory();
    ChartUnderTest& c = chart();
    const auto write = [&](const char* name) {
        folder.getChildFile(name).deleteFile();
        juce::FileOutputStream stream(folder.getChildFile(name));
        juce::PNGImageFormat().writeImageToStream(c.image, stream);
    };
    c.paint();
    write("chart.png");
    {
        juce::Graphics g(c.image);
        drawPicture(g, pictureOf(*c.chart));
    }
    write("reference.png");
}

}  // namespace

int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI session;
    if (const char* folder = std::getenv("QV_KCHART_BENCH_PICTURES"))
        writePictures(juce::File::getCurrentWorkingDirectory().getChildFile(folder));
    const int status = runBenchmarks(argc, argv);
    holder().reset();
    return status;
}
