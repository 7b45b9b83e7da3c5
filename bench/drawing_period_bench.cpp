// The period tools over a chart pane of 1200 x 600 (bar step 8) with 200 objects of the nine
// period and time tools (equal, Fibonacci, square and mirror periods, free Fibonacci, period
// ruler, Fibonacci time, time ruler, symmetric angle; solid, dash-dot and dotted), labels
// included, each beside its bare reference in the same run:
// - repainting the pane through the line manager, beside bare JUCE stroking the same lines
//   (the same derived geometry, widths, patterns and colours) and drawing the texts the tools
//   show in the same boxes and font into the same image;
// - one mouse move through the manager that meets no line (every object is asked), beside a
//   tight loop of point-to-segment distances over the same segments in plain arrays.
#include <cmath>
#include <memory>
#include <vector>

#include "drawing_bench_support.h"
#include "drawing/period_tools.h"

namespace {

constexpr int paneWidth = 1200;
constexpr int paneHeight = 600;
constexpr int objectCount = 200;
constexpr float barStep = 8.0f;

// The objects' guide lines as the manager's paint derived them, and how each is drawn.
struct Drawn {
    juce::Line<float> line;
    juce::Colour colour;
    float thick;
    int mode;
    // A ruler's tick: dashed 2 on, 4 off whatever the mode.
    bool tick;
    juce::String text;
    juce::Rectangle<float> box;
    juce::Justification justification{juce::Justification::centredLeft};
    // Whether a text too wide for its box ends in an ellipsis.
    bool ellipsis;
    juce::Font font;
};

// Answers the chart's conversions: bars centred every 8 pixels from x 4, prices linear.
void connectChart(CLine_Manager& manager) {
    manager.barMetricsSignal.connect([](float& step, float& gap) {
        step = barStep;
        gap = 2;
    });
    manager.resolveSignal.connect([](KeyPoint* k, bool) {
        const float slot = std::floor(k->position.x / barStep);
        k->position.x = slot * barStep + barStep / 2;
        k->Time = static_cast<std::int64_t>(slot);
        k->Offset = 0;
        k->Price = 100.0 - k->position.y / 10.0;
    });
}

struct PeriodPane : drawing_bench::ManagedPane {
    PeriodPane() : ManagedPane(paneWidth, paneHeight) {
        connectChart(*manager);
        juce::Random random(7);
        for (int i = 0; i < objectCount; ++i) {
            const int id = 37 + i % 9;
            auto line = manager->createLine(id);
            auto& d = line->getLineData();
            d.LineMode = 1 + (i / 9) % 3;
            d.Thick = static_cast<float>(1 + i % 2);
            // Anchors in rising bars from the left part of the pane, so that every tool
            // derives its lines.
            float x = 40.0f + random.nextFloat() * 500.0f;
            for (int k = 0; k < line->getKeyPointCount(); ++k) {
                KeyPoint anchor({x, 100.0f + random.nextFloat() * 400.0f});
                manager->resolveSignal(&anchor, false);
                d.KeyPoints.push_back(std::make_unique<KeyPoint>(anchor));
                x += barStep * static_cast<float>(3 + k * 2 + random.nextInt(4));
            }
        }
        manager->refreshLines();
        for (const auto& line : manager->getLines())
            line->setState(CLine::stateIdle);
        repaint();
        collect();
    }

    // What the bare reference draws: each tool's lines, and the texts the tool shows (a label
    // that would overlap one shown before it is left out) in the boxes it puts them in.
    void collect() {
        for (const auto& line : manager->getLines()) {
            const auto& d = line->getLineData();
            const auto& tool = dynamic_cast<const CPeriod_Line&>(*line);
            const auto& guides = tool.getGuideLines();
            const auto shown = tool.shownGuideLabels(d.font);
            for (std::size_t i = 0; i < guides.size(); ++i) {
                Drawn drawn{guides[i].line, d.Color, d.Thick, d.LineMode, d.Id == 43 && i >= 5, {}, {},
                            juce::Justification::centredLeft, false, d.font};
                if (d.Id != 44 && d.Id != 45 && d.Id != 42)
                    for (const auto& label : shown)
                        if (label.guide == i) {
                            drawn.text = guides[i].label;
                            drawn.box = label.box;
                        }
                if (d.Id == 42 && i == 2) {
                    const auto start = guides[i].line.getStart();
                    drawn.text = guides[i].label + "(T)";
                    drawn.box = juce::Rectangle<float>(100, 18).withCentre(
                        {(start.x + guides[i].line.getEndX()) / 2, start.y - 9});
                    drawn.justification = juce::Justification::centred;
                    drawn.ellipsis = true;
                }
                all.push_back(drawn);
            }
        }
    }

    std::vector<Drawn> all;
};

PeriodPane& pane() {
    static PeriodPane p;
    return p;
}

void BM_RepaintPeriodToolsThroughManager(benchmark::State& state) {
    auto& p = pane();
    for (auto _ : state)
        p.repaint();
    state.counters["segments"] = static_cast<double>(pane().all.size());
}
BENCHMARK(BM_RepaintPeriodToolsThroughManager)->Unit(benchmark::kMicrosecond);

void BM_RepaintPeriodToolsBareJuce(benchmark::State& state) {
    auto& p = pane();
    for (auto _ : state) {
        p.image.clear(p.image.getBounds());
        juce::Graphics g(p.image);
        for (const auto& d : p.all) {
            g.setColour(d.colour);
            drawing_bench::strokeBare(g, d.line, d.tick ? drawing_bench::dottedMode : d.mode, d.thick);
            if (d.text.isNotEmpty()) {
                g.setFont(d.font);
                g.drawText(d.text, d.box, d.justification, d.ellipsis);
            }
        }
    }
}
BENCHMARK(BM_RepaintPeriodToolsBareJuce)->Unit(benchmark::kMicrosecond);

// Above the pane: no line reaches it, so every object and every segment is asked.
const juce::Point<float> pointer(600, -20);

void BM_HitTestMovePeriodToolsThroughManager(benchmark::State& state) {
    pane().benchmarkMove(state, pointer);
}
BENCHMARK(BM_HitTestMovePeriodToolsThroughManager)->Unit(benchmark::kNanosecond);

void BM_HitTestPeriodToolsBareDistances(benchmark::State& state) {
    drawing_bench::Segments segments;
    for (const auto& d : pane().all)
        segments.add(d.line);
    drawing_bench::benchmarkBareDistances(state, segments, pointer);
}
BENCHMARK(BM_HitTestPeriodToolsBareDistances)->Unit(benchmark::kNanosecond);

}  // namespace
