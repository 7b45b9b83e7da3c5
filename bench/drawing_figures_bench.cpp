// The figure tools over a chart pane of 1200 x 600 with 200 objects: forks, multiple paths,
// fences, Gann grids, wave patterns and shapes, the space-time rectangles and box lines with
// their labels; each beside its bare reference in the same run:
// - repainting the pane through the line manager (every figure derived anew from its anchors,
//   the labels asking the chart for bars and prices), beside bare JUCE stroking the same lines
//   (same geometry, widths, dash patterns and colours) and drawing the same texts in the same
//   font into the same image;
// - one mouse move through the manager that meets no object (every one is asked), beside a
//   tight loop of point-to-segment distances over the same segments in plain arrays.
// The chart stands in as plain functions: bars every 6 pixels, prices linear in y.
#include <cmath>
#include <memory>
#include <vector>

#include "drawing/fork_tools.h"
#include "drawing/shape_tools.h"
#include "drawing/wave_tools.h"
#include "drawing_bench_support.h"

namespace {

constexpr int paneWidth = 1200;
constexpr int paneHeight = 600;
constexpr float barStep = 6.0f;
// The pointer of the hit test; objects that would meet it are laid out again.
const juce::Point<float> pointer(200, 150);

double priceAt(float y) { return 20.0 - y / 60.0; }

CandleRecord barAt(int slot) {
    CandleRecord r;
    const float x = 3 + static_cast<float>(slot) * barStep;
    const float mid = 300 + 150 * std::sin(static_cast<float>(slot) / 17.0f);
    r.open = priceAt(mid - 8);
    r.close = priceAt(mid + 8);
    r.points[CandleRecord::openPoint] = {x, mid - 8};
    r.points[CandleRecord::highPoint] = {x, mid - 20};
    r.points[CandleRecord::lowPoint] = {x, mid + 20};
    r.points[CandleRecord::closePoint] = {x, mid + 8};
    return r;
}

void connectChart(CLine_Manager& m) {
    m.resolveSignal.connect([](KeyPoint* k, bool) { k->Price = priceAt(k->position.y); });
    m.barLocateSignal.connect([](KeyPoint* k) {
        k->Price = priceAt(k->position.y);
        k->Offset = 0;
        k->Time = 1;
    });
    m.barMetricsSignal.connect([](float& step, float& gap) {
        step = barStep;
        gap = 1;
    });
    m.barsBetweenSignal.connect([](juce::Point<float>& a, juce::Point<float>& b, std::vector<CandleRecord>& out) {
        for (int i = static_cast<int>(a.x / barStep); i <= static_cast<int>(b.x / barStep); ++i)
            out.push_back(barAt(i));
    });
}

// The lines an object paints, with its dashed ones, and its texts.
struct Figure {
    std::vector<juce::Line<float>> lines;
    std::vector<bool> dashed;
    std::vector<SpaceTimeRectangle::Label> labels;
    juce::Colour colour;
    float thick;
    int mode;
    juce::Font font;
};

// Which tool the i-th object is and where its anchors go.
struct Layout {
    int id;
    std::vector<juce::Point<float>> anchors;
};

Layout layoutOf(int i, juce::Random& random) {
    const auto at = [&random](float x0, float y0, float w, float h) {
        return juce::Point<float>(x0 + random.nextFloat() * w, y0 + random.nextFloat() * h);
    };
    const float x = 100 + random.nextFloat() * 900, y = 150 + random.nextFloat() * 350;
    switch (i % 10) {
    case 0:  // a fence of horizontal lines 40 pixels apart, on the lines y = 20 + 40k
        return {68, {{x, 100 + 40.0f * static_cast<float>(i % 3)}, {x + 200, 100 + 40.0f * static_cast<float>(i % 3)}, {x + 50, 140 + 40.0f * static_cast<float>(i % 3)}}};
    case 1:  // a fork or a Gann grid on the lattice x + y = 100k, x - y = 100k
        if (i % 40 == 1)
            return {69, {{400.0f + 100 * static_cast<float>(i % 7), 300}, {450.0f + 100 * static_cast<float>(i % 7), 250}}};
        return {66, {at(x, y, 1, 1), at(x + 80, y - 60, 40, 40), at(x + 80, y + 20, 40, 40)}};
    case 2:
        return {67, {at(x, y, 1, 1), at(x + 150, y - 20, 40, 40), at(x + 20, y + 30, 10, 30)}};
    case 3:
        return {58 + (i / 10) % 5, {at(x, y, 1, 1), at(x + 20, y - 40, 20, 20)}};
    case 4:
        return {29, {at(x, y, 1, 1), at(x + 40, y + 20, 60, 60)}};
    case 5:
        return {32, {at(x, y, 1, 1), at(x + 60, y, 20, 20), at(x + 30, y + 40, 20, 20)}};
    case 6:
        return {33, {at(x, y, 1, 1), at(x + 60, y, 20, 20), at(x + 80, y + 40, 20, 20)}};
    case 7:
    case 8:
        return {30, {at(x, y, 1, 1), at(x + 40, y + 20, 80, 60)}};
    default:
        return {31, {at(x, y, 1, 1), at(x + 40, y + 20, 80, 60)}};
    }
}

const std::vector<juce::Line<float>>& linesOf(CLine& line) {
    if (auto* fork = dynamic_cast<AndrewFork*>(&line))
        return fork->getDrawnLines();
    if (auto* wave = dynamic_cast<ThreeWaveLine*>(&line))
        return wave->getDrawnLines();
    return dynamic_cast<QvRect&>(line).getEdges();
}

bool isDashed(CLine& line, std::size_t index, const juce::Line<float>& l) {
    const int id = line.getLineData().Id;
    if (id == 66)
        return index >= 5;
    return id == 30 && l.getStartY() == l.getEndY() && l.getStartX() != l.getEndX();
}

struct Pane : drawing_bench::ManagedPane {
    Pane() : ManagedPane(paneWidth, paneHeight) {
        connectChart(*manager);
        juce::Random random(7);
        juce::Image scratch(juce::Image::ARGB, paneWidth, paneHeight, true);
        for (int i = 0; i < objectCount; ++i) {
            Layout layout = layoutOf(i, random);
            auto line = manager->createLine(layout.id);
            // Fences and grids lie on lattices that miss the pointer; the others are laid out
            // anew until they do.
            for (;;) {
                auto& keys = line->getLineData().KeyPoints;
                keys.clear();
                for (const auto p : layout.anchors) {
                    keys.push_back(std::make_unique<KeyPoint>(p));
                    keys.back()->Price = priceAt(p.y);
                    keys.back()->Time = 1;
                }
                line->setState(CLine::stateIdle);
                juce::Graphics g(scratch);
                line->paint(g);
                if (line->findKeyPointAt(pointer) < 0 && !line->hitTestLine(pointer))
                    break;
                layout = layoutOf(i, random);
            }
            auto& d = line->getLineData();
            d.LineMode = 1 + (i / 10) % 3;
            d.Thick = static_cast<float>(1 + i % 2);
        }
        showAll();
        for (const auto& line : manager->getLines()) {
            Figure f;
            const auto& d = line->getLineData();
            f.colour = d.Color;
            f.thick = d.Thick;
            f.mode = d.LineMode;
            f.font = d.font;
            for (const auto& l : linesOf(*line)) {
                if (l.getEndX() == -1.0f)
                    continue;
                f.dashed.push_back(isDashed(*line, f.lines.size(), l));
                f.lines.push_back(l);
            }
            if (auto* shape = dynamic_cast<SpaceTimeRectangle*>(line.get()))
                f.labels = shape->measureLabels();
            figures.push_back(std::move(f));
        }
    }

    static constexpr int objectCount = 200;
    std::vector<Figure> figures;
};

Pane& pane() {
    static Pane p;
    return p;
}

void BM_RepaintFiguresThroughManager(benchmark::State& state) {
    auto& p = pane();
    for (auto _ : state)
        p.repaint();
    std::size_t lines = 0, labels = 0;
    for (const auto& f : p.figures) {
        lines += f.lines.size();
        labels += f.labels.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["labels"] = static_cast<double>(labels);
}
BENCHMARK(BM_RepaintFiguresThroughManager)->Unit(benchmark::kMicrosecond);

void BM_RepaintFiguresBareJuce(benchmark::State& state) {
    auto& p = pane();
    for (auto _ : state) {
        p.image.clear(p.image.getBounds());
        juce::Graphics g(p.image);
        for (const auto& f : p.figures) {
            g.setColour(f.colour);
            for (std::size_t i = 0; i < f.lines.size(); ++i)
                drawing_bench::strokeBare(g, f.lines[i], f.dashed[i] ? drawing_bench::dottedMode : f.mode, f.thick);
            if (f.labels.empty())
                continue;
            g.setFont(f.font);
            for (const auto& l : f.labels)
                g.drawText(l.text, l.box, l.justification, true);
        }
    }
}
BENCHMARK(BM_RepaintFiguresBareJuce)->Unit(benchmark::kMicrosecond);

void BM_HitTestMoveFiguresThroughManager(benchmark::State& state) { pane().benchmarkMove(state, pointer); }
BENCHMARK(BM_HitTestMoveFiguresThroughManager)->Unit(benchmark::kNanosecond);

void BM_HitTestFiguresBareDistances(benchmark::State& state) {
    drawing_bench::Segments segments;
    for (const auto& f : pane().figures)
        for (const auto& l : f.lines)
            segments.add(l);
    drawing_bench::benchmarkBareDistances(state, segments, pointer);
}
BENCHMARK(BM_HitTestFiguresBareDistances)->Unit(benchmark::kNanosecond);

}  // namespace
