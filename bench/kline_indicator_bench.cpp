// The K-line chart's indicator panes, each figure beside its reference in the same run:
//  - one data change of a 10,000-bar chart showing MA, VOL and MACD: the shared bar set made
//    (a pushed bar appends; a push of the newest bar replaces it), the three formulas run, the
//    three painters brought up to date as the chart's blocks do (the newest column alone when
//    only it changed); beside plain loops over the same bars in plain columns bringing MA, VOL
//    and MACD up to date for the newest bar only, and recomputing them whole; the same change
//    and its newest-bar reference again over 1,000 and 100,000 bars (`bars:`), so that a cost
//    growing with the bars shows;
//  - painting the three panes of 300 visible bars into images, beside bare JUCE calls drawing
//    the same paths, rectangles and lines from plain arrays;
//  - repainting only the newest bar's column after a push, beside bare JUCE calls clipped to the
//    column drawing what of the panes reaches into it.
#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <map>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/colour_ids.h"
#include "look/skin/skins.h"
#include "kline/indicator/formula_data.h"
#include "kline/indicator/formula_view.h"
#include "kline/model/history_data_mgr.h"
#include "kline/model/k_data.h"
#include "kline_bench_support.h"
#include "support/system_store.h"

namespace {

using kline_bench::BenchService;
using kline_bench::randomWalk;

constexpr int kBars = 10000;
constexpr int kVisible = 300;
constexpr const char* kIndicators[] = {"MA", "VOL", "MACD"};
constexpr int kPaneWidth = 1000;
constexpr int kPaneHeight = 200;

juce::Colour skinColour(int id) { return juce::LookAndFeel::getDefaultLookAndFeel().findColour(id); }

// A chart of daily bars (10,000 unless told) showing the newest 300, with the three indicators
// and their painters.
struct IndicatorChart {
    explicit IndicatorChart(int barCount) {
        juce::LookAndFeel::setDefaultLookAndFeel(&skin);
        model.setDefaultCount(kVisible);
        model.setCode("SH600000");
        model.subscribe(kVisible);
        bars = randomWalk(barCount);
        deliver(bars);
        for (const char* name : kIndicators) {
            auto data = std::make_unique<CFormula_Data>(&model, &history);
            data->setFormulaByName(name, &kline_test::systemStore());
            data->run();
            auto painter = std::make_unique<CFormulaPainter>(data.get());
            painter->setStyle(kline::paneStyleWithoutTitle);
            painter->setBounds({0, 0, kPaneWidth, kPaneHeight});
            indicators.push_back(std::move(data));
            painters.push_back(std::move(painter));
        }
        for (auto& image : images)
            image = juce::Image(juce::Image::ARGB, kPaneWidth, kPaneHeight, true);
        paintAll();
    }
    ~IndicatorChart() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    // Hands a run of bars to the model as the data module would, and waits for its hand-over.
    void deliver(const BarRun& run) {
        const auto before = model.getBars().empty() ? 0.0 : model.getBars().back().ShouPanJia;
        const auto size = model.getSize();
        service->receiver.lock()->recv(2, RequestKind::KlineBars, kline::kDayPeriod,
                                       reinterpret_cast<const char*>(run.data()),
                                       static_cast<int>(run.size() * sizeof(_KLINEDATA)));
        while (model.getSize() == size && (size == 0 || model.getBars().back().ShouPanJia == before))
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    // A new newest bar, or a new price for the newest bar.
    void push(bool newBar) {
        _KLINEDATA bar = model.getBars().back();
        if (newBar)
            bar.ShiJian += 86400;
        bar.ShouPanJia = bar.ShouPanJia == bar.KaiPanJia ? bar.KaiPanJia + 0.01 : bar.KaiPanJia;
        deliver({bar});
    }
    // The data change as the chart's indicator blocks take it: each formula run, then its
    // painter brought up to date, for the newest bar's column alone when the run changed nothing
    // else on show, for the new bars alone when it added one in the same range, else for every
    // visible bar.
    void change() {
        for (std::size_t i = 0; i < indicators.size(); ++i) {
            indicators[i]->run();
            const auto runChange = indicators[i]->getRunChange();
            if (runChange == CFormula_Data::RunChange::newestBarOnly && !painters[i]->refreshNewest().isEmpty())
                continue;
            if (runChange == CFormula_Data::RunChange::newBarAppended && painters[i]->refreshAppended())
                continue;
            painters[i]->refresh();
        }
    }
    void paintAll() {
        for (std::size_t i = 0; i < painters.size(); ++i) {
            juce::Graphics g(images[i]);
            g.fillAll(juce::Colours::black);
            painters[i]->draw(g);
        }
    }

    LookAndFeel_S1 skin;
    std::shared_ptr<BenchService> service = std::make_shared<BenchService>();
    CK_Data model{nullptr, service};
    CK_HistoryDataMgr history{service};
    BarRun bars;
    std::vector<std::unique_ptr<CFormula_Data>> indicators;
    std::vector<std::unique_ptr<CFormulaPainter>> painters;
    juce::Image images[3];
};

// Made on first use inside main's JUCE session, one per bar count, and gone before the session
// ends.
std::map<int, std::unique_ptr<IndicatorChart>>& chartHolder() {
    static std::map<int, std::unique_ptr<IndicatorChart>> holder;
    return holder;
}

IndicatorChart& chart(int barCount = kBars) {
    auto& made = chartHolder()[barCount];
    if (made == nullptr)
        made = std::make_unique<IndicatorChart>(barCount);
    return *made;
}

// ---- one data change ------------------------------------------------------------------------

void dataChange(benchmark::State& state, bool newBar, int barCount = kBars) {
    IndicatorChart& c = chart(barCount);
    for (auto _ : state) {
        state.PauseTiming();
        c.push(newBar);
        state.ResumeTiming();
        c.change();
    }
    if (c.indicators[1]->getOutputValue(0, c.model.getSize() - 1, "FormulaData") !=
        static_cast<double>(c.model.getBars().back().ChengJiaoLiang))
        state.SkipWithError("VOL does not show the newest bar");
}

void BM_DataChangeAppendedBar(benchmark::State& state) { dataChange(state, true); }
BENCHMARK(BM_DataChangeAppendedBar)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_DataChangeReplacedNewestBar(benchmark::State& state) { dataChange(state, false); }
BENCHMARK(BM_DataChangeReplacedNewestBar)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The references, over the same bars in plain columns: the pushed bar taken (appended, or the
// newest bar replaced), then MA, VOL and MACD brought up to date for the newest bar only (the
// sums and averages before it kept), or recomputed whole by tight loops.
void bareUpdate(benchmark::State& state, bool newBar, bool fullRecompute, int barCount = kBars) {
    chart();
    kline_bench::benchmarkPlainPushes(state, randomWalk(barCount), newBar, fullRecompute);
}

void BM_BareNewestBarAppended(benchmark::State& state) { bareUpdate(state, true, false); }
BENCHMARK(BM_BareNewestBarAppended)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BareNewestBarReplaced(benchmark::State& state) { bareUpdate(state, false, false); }
BENCHMARK(BM_BareNewestBarReplaced)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BareFullRecomputeAppended(benchmark::State& state) { bareUpdate(state, true, true); }
BENCHMARK(BM_BareFullRecomputeAppended)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BareFullRecomputeReplaced(benchmark::State& state) { bareUpdate(state, false, true); }
BENCHMARK(BM_BareFullRecomputeReplaced)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same change over other bar counts, beside its newest-bar reference over the same bars.
void BM_DataChangeAppendedBarOver(benchmark::State& state) {
    dataChange(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DataChangeAppendedBarOver)->ArgName("bars")->Arg(1000)->Arg(100000)->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

void BM_DataChangeReplacedNewestBarOver(benchmark::State& state) {
    dataChange(state, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DataChangeReplacedNewestBarOver)->ArgName("bars")->Arg(1000)->Arg(100000)->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

void BM_BareNewestBarAppendedOver(benchmark::State& state) {
    bareUpdate(state, true, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BareNewestBarAppendedOver)->ArgName("bars")->Arg(1000)->Arg(100000)->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

void BM_BareNewestBarReplacedOver(benchmark::State& state) {
    bareUpdate(state, false, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BareNewestBarReplacedOver)->ArgName("bars")->Arg(1000)->Arg(100000)->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// ---- painting the three panes ------------------------------------------------------------------

void BM_PaintThreePanes(benchmark::State& state) {
    IndicatorChart& c = chart();
    for (auto _ : state)
        c.paintAll();
}
BENCHMARK(BM_PaintThreePanes)->Unit(benchmark::kMicrosecond);

// What the painters draw, as plain arrays: lines as points, volume sticks as boxes, colour
// sticks as columns.
struct PanePrimitives {
    struct Line {
        std::vector<juce::Point<float>> points;
        juce::Colour colour;
    };
    struct Box {
        juce::Rectangle<float> box;
        bool filled;
    };
    struct Stick {
        int x;
        float top, bottom;
        bool up;
    };
    std::vector<Line> lines;
    std::vector<Box> boxes;
    std::vector<Stick> sticks;
};

std::vector<PanePrimitives> primitivesOf(IndicatorChart& c) {
    std::vector<PanePrimitives> panes;
    for (std::size_t p = 0; p < c.painters.size(); ++p) {
        CFormulaPainter& painter = *c.painters[p];
        const CFormula_Data& data = *c.indicators[p];
        PanePrimitives pane;
        const float bottom = static_cast<float>(painter.getPlotArea().getBottom());
        const float zero = painter.valueToY(0);
        for (const auto& item : painter.getItems()) {
            const auto colour = juce::Colour(static_cast<juce::uint32>(data.getOutputValue(item.outputIndex, 0, "Color")));
            PanePrimitives::Line line{{}, colour};
            for (int i = data.getBeginIndex(); i <= data.getEndIndex(); ++i) {
                const auto& r = item.bars[static_cast<std::size_t>(i)];
                if (r.p1.y == -FLT_MAX)
                    continue;
                switch (item.line->lineStyle) {
                    case kline::volumeStickStyle:
                        pane.boxes.push_back({{r.p1.x - painter.getBarWidth() / 2, r.p1.y, painter.getBarWidth(), bottom - r.p1.y},
                                              data.getBarDirection(i) < 0});
                        break;
                    case kline::colourStickStyle:
                        pane.sticks.push_back({static_cast<int>(r.p1.x), std::min(r.p1.y, zero), std::max(r.p1.y, zero), r.p1.y <= zero});
                        break;
                    default: line.points.push_back(r.p1); break;
                }
            }
            if (!line.points.empty())
                pane.lines.push_back(std::move(line));
        }
        panes.push_back(std::move(pane));
    }
    return panes;
}

// Bare JUCE calls drawing the panes' primitives into the images, each with the cheapest call:
// one stroked path per line, a rectangle per volume box, a vertical line per colour stick.
struct BarePaneDrawing {
    void draw(juce::Graphics& g, const PanePrimitives& pane) const {
        g.fillAll(juce::Colours::black);
        for (const auto& line : pane.lines) {
            if (line.points.empty())
                continue;
            juce::Path path;
            path.startNewSubPath(line.points.front());
            for (std::size_t i = 1; i < line.points.size(); ++i)
                path.lineTo(line.points[i]);
            g.setColour(line.colour);
            g.strokePath(path, juce::PathStrokeType(1.0f));
        }
        for (const auto& box : pane.boxes) {
            g.setColour(box.filled ? falling : rising);
            if (box.filled)
                g.fillRect(box.box);
            else
                g.drawRect(box.box, 1.0f);
        }
        for (const auto& stick : pane.sticks) {
            g.setColour(stick.up ? up : down);
            g.drawVerticalLine(stick.x, stick.top, stick.bottom);
        }
    }
    juce::Colour rising = skinColour(colour_ids::klineRisingCandle);
    juce::Colour falling = skinColour(colour_ids::klineFallingCandle);
    juce::Colour up = skinColour(colour_ids::klineRise);
    juce::Colour down = skinColour(colour_ids::klineFall);
};

void BM_BareJuceDrawingTheSamePaths(benchmark::State& state) {
    IndicatorChart& c = chart();
    const std::vector<PanePrimitives> panes = primitivesOf(c);
    const BarePaneDrawing bare;
    for (auto _ : state) {
        for (std::size_t p = 0; p < panes.size(); ++p) {
            juce::Graphics g(c.images[p]);
            bare.draw(g, panes[p]);
        }
    }
}
BENCHMARK(BM_BareJuceDrawingTheSamePaths)->Unit(benchmark::kMicrosecond);

// ---- the newest bar's column after a push ---------------------------------------------------------

// A new price for the newest bar, run: the column of the panes that it changed.
juce::Rectangle<int> pushToTheNewestColumn(IndicatorChart& c) {
    c.push(false);
    for (auto& data : c.indicators)
        data->run();
    juce::Rectangle<int> column;
    for (auto& painter : c.painters)
        column = column.getUnion(painter->refreshNewest());
    return column;
}

void BM_RepaintTheNewestColumn(benchmark::State& state) {
    IndicatorChart& c = chart();
    const juce::Rectangle<int> column = pushToTheNewestColumn(c);
    if (column.isEmpty()) {
        state.SkipWithError("the push changed more than the newest bar");
        return;
    }
    for (auto _ : state) {
        for (std::size_t p = 0; p < c.painters.size(); ++p) {
            juce::Graphics g(c.images[p]);
            g.reduceClipRegion(column);
            g.fillAll(juce::Colours::black);
            c.painters[p]->draw(g);
        }
    }
    state.counters["columnWidth"] = column.getWidth();
}
BENCHMARK(BM_RepaintTheNewestColumn)->Unit(benchmark::kMicrosecond);

// What of a pane reaches into the column: the segments of each line that end in it (from the
// point before), and the boxes and sticks inside it.
PanePrimitives insideColumn(const PanePrimitives& pane, juce::Rectangle<int> column) {
    const auto area = column.toFloat();
    PanePrimitives out;
    for (const auto& line : pane.lines) {
        PanePrimitives::Line part{{}, line.colour};
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            const bool in = line.points[i].x >= area.getX() && line.points[i].x <= area.getRight();
            const bool nextIn = i + 1 < line.points.size() && line.points[i + 1].x >= area.getX();
            if (in || nextIn)
                part.points.push_back(line.points[i]);
        }
        out.lines.push_back(std::move(part));
    }
    for (const auto& box : pane.boxes)
        if (box.box.intersects(area))
            out.boxes.push_back(box);
    for (const auto& stick : pane.sticks)
        if (stick.x >= column.getX() && stick.x < column.getRight())
            out.sticks.push_back(stick);
    return out;
}

// The reference: bare JUCE calls clipped to the column drawing what of each pane reaches into
// it, picked out once beforehand.
void BM_BareJuceDrawingOfTheColumn(benchmark::State& state) {
    IndicatorChart& c = chart();
    const juce::Rectangle<int> column = pushToTheNewestColumn(c);
    std::vector<PanePrimitives> panes;
    for (const auto& pane : primitivesOf(c))
        panes.push_back(insideColumn(pane, column));
    const BarePaneDrawing bare;
    for (auto _ : state) {
        for (std::size_t p = 0; p < panes.size(); ++p) {
            juce::Graphics g(c.images[p]);
            g.reduceClipRegion(column);
            bare.draw(g, panes[p]);
        }
    }
}
BENCHMARK(BM_BareJuceDrawingOfTheColumn)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI session;
    const int status = runBenchmarks(argc, argv);
    chartHolder().clear();
    return status;
}
