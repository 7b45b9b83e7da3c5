// The drawing tools over a chart pane of 1200 x 600 with 200 two-point lines of mixed tools
// (segments, full lines, rays, arrows, horizontal and vertical lines; solid, dash-dot and
// dotted), each beside its bare reference in the same run:
// - repainting the pane through the line manager, beside bare JUCE stroking the same lines
//   (the same derived geometry, widths, patterns and colours) into the same image;
// - one mouse move through the manager that meets no line (every line is asked), beside a
//   tight loop of point-to-segment distances over the same segments in plain arrays.
#include <cmath>
#include <memory>
#include <vector>

#include "juce_bench_main.h"

#include "look/desktop/plain_program.h"
#include "drawing/two_point_lines.h"
#include "drawing_bench_support.h"

namespace {

constexpr int paneWidth = 1200;
constexpr int paneHeight = 600;
constexpr int lineCount = 200;
const int tools[] = {1, 2, 3, 4, 7, 8};

struct Pane : drawing_bench::ManagedPane {
    Pane() : ManagedPane(paneWidth, paneHeight) {
        juce::Random random(42);
        for (int i = 0; i < lineCount; ++i) {
            auto line = manager->createLine(tools[i % 6]);
            auto& d = line->getLineData();
            d.LineMode = 1 + (i / 6) % 3;
            d.Thick = static_cast<float>(1 + i % 2);
            for (int k = 0; k < line->getKeyPointCount(); ++k)
                d.KeyPoints.push_back(std::make_unique<KeyPoint>(juce::Point<float>(
                    random.nextFloat() * paneWidth, random.nextFloat() * (paneHeight - 100) + 100)));
        }
        // One paint derives every drawn line.
        showAll();
        for (const auto& line : manager->getLines()) {
            auto& segment = dynamic_cast<Segment_Line&>(*line);
            drawn.push_back({segment.getDrawnLine(), line->getLineData().Color, line->getLineData().Thick,
                             line->getLineData().LineMode, line->getLineData().Id == 3});
        }
    }

    struct Drawn {
        juce::Line<float> line;
        juce::Colour colour;
        float thick;
        int mode;
        bool arrow;
    };

    std::vector<Drawn> drawn;
};

Pane& pane() {
    static Pane p;
    return p;
}

void BM_RepaintPaneThroughManager(benchmark::State& state) {
    auto& p = pane();
    for (auto _ : state)
        p.repaint();
}
BENCHMARK(BM_RepaintPaneThroughManager)->Unit(benchmark::kMicrosecond);

void BM_RepaintPaneBareJuce(benchmark::State& state) {
    auto& p = pane();
    for (auto _ : state) {
        p.image.clear(p.image.getBounds());
        juce::Graphics g(p.image);
        for (const auto& d : p.drawn) {
            g.setColour(d.colour);
            if (d.arrow)
                g.drawArrow(d.line, d.thick, 10, 10);
            else
                drawing_bench::strokeBare(g, d.line, d.mode, d.thick);
        }
    }
}
BENCHMARK(BM_RepaintPaneBareJuce)->Unit(benchmark::kMicrosecond);

// A pointer in the top band, where no line reaches.
const juce::Point<float> pointer(600, 20);

void BM_HitTestMoveThroughManager(benchmark::State& state) { pane().benchmarkMove(state, pointer); }
BENCHMARK(BM_HitTestMoveThroughManager)->Unit(benchmark::kNanosecond);

void BM_HitTestBareDistances(benchmark::State& state) {
    drawing_bench::Segments segments;
    for (const auto& d : pane().drawn)
        segments.add(d.line);
    drawing_bench::benchmarkBareDistances(state, segments, pointer);
}
BENCHMARK(BM_HitTestBareDistances)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    // Cursor changes of components that are not on screen reach the X server without a window.
    makeXErrorsSurvivable();
    return benchsupport::runInJuceSession(argc, argv);
}
