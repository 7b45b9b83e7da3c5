// The K-line chart component, each figure beside its reference in the same run:
//  - painting the whole chart (300 candles, price and time axes with their grid, MA over the
//    candles, the VOL and MACD sub-panes, the title row) into an image, beside bare JUCE calls
//    drawing the same rectangles, lines, paths and texts from plain arrays;
//  - one pushed bar, from the data module's reply callback to the chart ready to repaint (the
//    hand-over, the price pane, the legend, both sub-panes and the axes brought up to date),
//    beside the bare runs of MA, VOL and MACD over the same bars with the bar appended.
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/skin/colour_ids.h"
#include "app/skin/skins.h"
#include "formula/bar_set.h"
#include "formula/runner.h"
#include "kline/axes/x_coordinate.h"
#include "kline/chart/k_chart.h"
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
    ChartUnderTest() {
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
        deliver(randomWalk(kBars));
        chart->getPricePane().setBufferedToImage(false);
        for (int i = 0; i < chart->getSubPaneCount(); ++i)
            chart->getSubPane(i)->setBufferedToImage(false);
        image = juce::Image(juce::Image::ARGB, kWidth, kHeight, true);
        paint();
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
    void paint() {
        juce::Graphics g(image);
        chart->paintEntireComponent(g, true);
    }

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

ChartUnderTest& chart() {
    if (holder() == nullptr)
        holder() = std::make_unique<ChartUnderTest>();
    return *holder();
}

// ---- painting the whole chart --------------------------------------------------------------

void BM_PaintWholeChart(benchmark::State& state) {
    ChartUnderTest& c = chart();
    for (auto _ : state)
        c.paint();
}
BENCHMARK(BM_PaintWholeChart)->Unit(benchmark::kMicrosecond);

// What the chart draws, as plain arrays in chart coordinates.
struct ChartPrimitives {
    struct Candle {
        juce::Rectangle<float> body;
        juce::Line<float> wick;
        juce::Colour colour;
        bool filled;
    };
    struct Polyline {
        std::vector<juce::Point<float>> points;
        juce::Colour colour;
    };
    struct Text {
        juce::String text;
        juce::Rectangle<int> box;
    };
    std::vector<juce::Rectangle<int>> frames;
    std::vector<juce::Line<float>> gridLines;
    std::vector<Candle> candles;
    std::vector<Polyline> lines;
    std::vector<Candle> volumeBoxes;
    std::vector<juce::Line<float>> sticks;
    std::vector<Text> texts;
};

void addTexts(ChartPrimitives& out, const AxisLabels& labels, juce::Point<int> origin, bool vertical) {
    for (const auto& label : labels) {
        const auto p = label.position.roundToInt() + origin;
        out.texts.push_back({label.text, vertical ? juce::Rectangle<int>(p.x + 4, p.y - 8, 60, 16)
                                                  : juce::Rectangle<int>(p.x - 48, p.y + 4, 96, 16)});
    }
}

void addBlock(ChartPrimitives& out, CFormulaBlock& block, juce::Point<int> origin) {
    auto& painter = block.getView();
    const auto& data = *block.getData();
    const float bottom = static_cast<float>(painter.getPlotArea().getBottom());
    const float zero = painter.valueToY(0);
    const auto at = [&](juce::Point<float> p) { return p + origin.toFloat(); };
    for (const auto& item : painter.getItems()) {
        ChartPrimitives::Polyline line{{}, skinColour(colour_ids::klineRise)};
        for (int i = data.getBeginIndex(); i <= data.getEndIndex(); ++i) {
            const auto& r = item.bars[static_cast<std::size_t>(i)];
            if (!r.hasValue())
                continue;
            if (item.line->lineStyle == kline::volumeStickStyle) {
                const float w = painter.getBarWidth();
                out.volumeBoxes.push_back({juce::Rectangle<float>(r.p1.x - w / 2, r.p1.y, w, bottom - r.p1.y) + at({}),
                                           {}, skinColour(colour_ids::klineRisingCandle), data.getBarDirection(i) < 0});
            } else if (item.line->lineStyle == kline::colourStickStyle) {
                out.sticks.push_back({at({r.p1.x, std::min(r.p1.y, zero)}), at({r.p1.x, std::max(r.p1.y, zero)})});
            } else {
                line.points.push_back(at(r.p1));
            }
        }
        if (!line.points.empty())
            out.lines.push_back(std::move(line));
    }
}

ChartPrimitives primitivesOf(Qv_KChart& chart) {
    ChartPrimitives out;
    auto& pane = chart.getPricePane();
    const auto paneOrigin = pane.getPosition();
    const auto plotOrigin = paneOrigin + pane.getViewContext().getPosition();
    out.frames.push_back({0, 0, chart.getWidth(), 21});
    out.frames.push_back(pane.getBounds());
    for (const auto& label : pane.getPriceAxis().getLabels())
        out.gridLines.push_back({plotOrigin.toFloat() + juce::Point<float>(0, label.position.y),
                                 plotOrigin.toFloat() + juce::Point<float>(static_cast<float>(pane.getViewContext().getWidth()), label.position.y)});
    addTexts(out, pane.getPriceAxis().getLabels(), paneOrigin + pane.getPriceAxis().getPosition(), true);
    auto& view = pane.getCandleView();
    for (int i = 0; i < view.getViewBarCount(); ++i) {
        const auto& r = view.getRecord(i);
        const bool up = CK_View<CK_Data>::directionOf(r) > 0;
        const float w = view.getBarWidth();
        const auto open = r.points[CandleRecord::openPoint] + plotOrigin.toFloat();
        const auto close = r.points[CandleRecord::closePoint] + plotOrigin.toFloat();
        const auto high = r.points[CandleRecord::highPoint] + plotOrigin.toFloat();
        const auto low = r.points[CandleRecord::lowPoint] + plotOrigin.toFloat();
        const float top = std::min(open.y, close.y);
        out.candles.push_back({{high.x - w / 2, top, w, std::max(1.0f, std::abs(open.y - close.y))},
                               {high, low},
                               skinColour(up ? colour_ids::klineRisingCandle : colour_ids::klineFallingCandle),
                               !up});
    }
    for (const auto& block : pane.getFormulaBlocks())
        addBlock(out, *block, paneOrigin + block->getPosition() + block->getPlot().getPosition());
    for (int i = 0; i < chart.getSubPaneCount(); ++i) {
        auto& block = *chart.getSubPane(i);
        out.frames.push_back(block.getBounds());
        const auto plot = block.getPosition() + block.getPlot().getPosition();
        addBlock(out, block, plot);
        if (auto* axis = block.getValueAxis()) {
            for (const auto& label : axis->getLabels())
                out.gridLines.push_back({plot.toFloat() + juce::Point<float>(0, label.position.y),
                                         plot.toFloat() + juce::Point<float>(static_cast<float>(block.getPlot().getWidth()), label.position.y)});
            addTexts(out, axis->getLabels(), block.getPosition() + axis->getPosition(), true);
        }
    }
    addTexts(out, chart.getTimeAxis().getLabels(), chart.getTimeAxis().getPosition(), false);
    return out;
}

void BM_BareJuceDrawingTheSameChart(benchmark::State& state) {
    ChartUnderTest& c = chart();
    const ChartPrimitives p = primitivesOf(*c.chart);
    const juce::Colour background = skinColour(colour_ids::componentBackground);
    const juce::Colour grid = skinColour(colour_ids::klineGrid);
    const juce::Colour text = skinColour(colour_ids::klineAxisLabel);
    const juce::Font font(14.0f);
    static const float dashes[] = {3.0f, 4.0f, 3.0f, 4.0f};
    for (auto _ : state) {
        juce::Graphics g(c.image);
        g.fillAll(background);
        g.setColour(grid);
        for (const auto& frame : p.frames)
            g.drawRect(frame, 1);
        for (const auto& line : p.gridLines)
            g.drawDashedLine(line, dashes, 4, 1.0f);
        for (const auto& candle : p.candles) {
            g.setColour(candle.colour);
            g.drawVerticalLine(juce::roundToInt(candle.wick.getStartX()), candle.wick.getStartY(), candle.wick.getEndY());
            if (candle.filled)
                g.fillRect(candle.body.toNearestInt());
            else
                g.drawRect(candle.body.toNearestInt(), 1);
        }
        for (const auto& box : p.volumeBoxes) {
            g.setColour(box.colour);
            if (box.filled)
                g.fillRect(box.body.toNearestInt());
            else
                g.drawRect(box.body.toNearestInt(), 1);
        }
        for (const auto& stick : p.sticks)
            g.drawVerticalLine(juce::roundToInt(stick.getStartX()), stick.getStartY(), stick.getEndY());
        for (const auto& line : p.lines) {
            juce::Path path;
            path.startNewSubPath(line.points.front());
            for (std::size_t i = 1; i < line.points.size(); ++i)
                path.lineTo(line.points[i]);
            g.setColour(line.colour);
            g.strokePath(path, juce::PathStrokeType(1.0f));
        }
        g.setColour(text);
        g.setFont(font);
        for (const auto& t : p.texts)
            g.drawText(t.text, t.box, juce::Justification::centredLeft, false);
    }
    state.counters["candles"] = static_cast<double>(p.candles.size());
    state.counters["paths"] = static_cast<double>(p.lines.size());
    state.counters["texts"] = static_cast<double>(p.texts.size());
}
BENCHMARK(BM_BareJuceDrawingTheSameChart)->Unit(benchmark::kMicrosecond);

// ---- one pushed bar --------------------------------------------------------------------------

void BM_PushedBarToReadyToRepaint(benchmark::State& state) {
    ChartUnderTest& c = chart();
    _KLINEDATA bar = c.chart->getData().getBars().back();
    for (auto _ : state) {
        bar.ShiJian += 86400;
        bar.ShouPanJia = bar.ShouPanJia == bar.KaiPanJia ? bar.KaiPanJia + 0.01 : bar.KaiPanJia;
        c.deliver({bar});
    }
    const auto& volume = *c.chart->getSubPane(0)->getData();
    if (volume.getOutputValue(0, c.chart->getData().getSize() - 1, "FormulaData") !=
        static_cast<double>(c.chart->getData().getBars().back().ChengJiaoLiang))
        state.SkipWithError("VOL does not show the pushed bar");
}
BENCHMARK(BM_PushedBarToReadyToRepaint)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The reference: the three formulas run by the engine alone over the same bars, a bar appended
// to the bar set they share.
void BM_BareRunsOfMaVolMacd(benchmark::State& state) {
    ChartUnderTest& c = chart();
    const BarSequence& held = c.chart->getData().getBars();
    std::vector<formula::FormulaPtr> formulas;
    for (const char* name : kIndicators)
        formulas.push_back(kline_test::systemStore().findFormula(name));
    kline_bench::runFormulasOnAppendedBars(state, BarRun(held.begin(), held.end()), formulas);
}
BENCHMARK(BM_BareRunsOfMaVolMacd)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI session;
    const int status = runBenchmarksWithSteadyAllocator(argc, argv);
    holder().reset();
    return status;
}
