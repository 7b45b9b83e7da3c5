// 200 objects of the parallel and price channels, arcs, circles, Fibonacci circles, multiple
// arcs, parabolas, three-point curves, sine lines, spirals, Gann fans, Gann boxes and speed
// lines on a 1200 x 600 pane, each figure derived from anchors close to each other:
// - repainting the pane through the line manager, beside bare JUCE drawing the same figures
//   (lines in their patterns, dashed guide lines, ellipses with the arcs' clip, each curve as
//   one stroked path) into the same image;
// - one mouse move through the manager that meets no object, beside a tight loop over plain
//   arrays: squared point-to-segment distances over the same segments and focal-distance sums
//   over the same rings.
#include <cmath>
#include <vector>

#include "drawing/channel_tools.h"
#include "drawing/curve_tools.h"
#include "drawing/gann_tools.h"
#include "drawing_bench_support.h"

namespace {

constexpr int paneWidth = 1200;
constexpr int paneHeight = 600;
constexpr int objectCount = 200;
const int figureTools[] = {5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 63, 64, 65};

// Builds the objects once, paints them so that their geometry exists, then copies that geometry
// into two forms: figures for the bare repaint, and the segments and rings arrays for the bare hit
// test. All four benchmarks read the same instance, so both sides of a pair work on the same
// shapes.
struct FigurePane : drawing_bench::ManagedPane {
    struct Figure {
        juce::Colour colour;
        float thick = 1;
        int mode = 1;
        // Styled lines are stroked in the figure's own mode, dashed ones dotted whatever that mode
        // is.
        std::vector<juce::Line<float>> styled, dashed;
        std::vector<juce::Rectangle<float>> ellipses;
        // Cut out of the clip before the ellipses are drawn; empty when they show in full.
        juce::Rectangle<int> hidden;
        juce::Path curve;
    };
    // A ring of the hit test: the foci and the major axis, and the limit it is measured by.
    struct Ring {
        float f1x, f1y, f2x, f2y, axis;
    };

    FigurePane() : ManagedPane(paneWidth, paneHeight) {
        juce::Random random(7);
        for (int i = 0; i < objectCount; ++i) {
            auto line = manager->createLine(figureTools[i % 13]);
            auto& d = line->getLineData();
            // The mode changes only after a full round of the 13 tools, so each tool meets each
            // mode. Object 30, for example, takes tool index 4, mode 1 + 2 % 3 = 3 and thickness
            // 1.
            d.LineMode = 1 + (i / 13) % 3;
            d.Thick = static_cast<float>(1 + i % 2);
            const juce::Point<float> first(100 + random.nextFloat() * 1000, 150 + random.nextFloat() * 300);
            // Offsets are taken from the first anchor, not the previous one: 20 to 80 to the right
            // and up to 60 up or down. With the first anchor at x 100 to 1100 and y 150 to 450,
            // every anchor stays inside the pane.
            auto near = [&] {
                return first + juce::Point<float>(20 + random.nextFloat() * 60, random.nextFloat() * 120 - 60);
            };
            d.KeyPoints.push_back(std::make_unique<KeyPoint>(first));
            for (int k = 1; k < line->getKeyPointCount(); ++k)
                d.KeyPoints.push_back(std::make_unique<KeyPoint>(near()));
        }
        // Must come before collect(), which reads the geometry as last painted.
        showAll();
        for (const auto& line : manager->getLines())
            collect(*line);
        findEmptyPointer();
    }
    void addSegment(const juce::Line<float>& l) { segments.add(l); }
    // dx and dy are half the ellipse's width and height; callers halve the box before passing
    // them.
    void addRing(juce::Point<float> centre, float dx, float dy) {
        const auto f = curve_geometry::ellipseFoci(centre, dx, dy);
        rings.push_back({f.first.x, f.first.y, f.second.x, f.second.y, f.majorAxis});
    }

    // The figure as last painted, and the same for the hit test's arrays.
    void collect(CLine& line) {
        Figure f;
        const auto& d = line.getLineData();
        f.colour = d.Color;
        f.thick = d.Thick;
        f.mode = d.LineMode;
        // The first cast that succeeds decides the branch, so a class derived from another one
        // tested here has to be asked before its base.
        if (auto* gann = dynamic_cast<GannAngleLine*>(&line)) {
            const auto& lines = gann->getDrawnLines();
            for (std::size_t i = 0; i < lines.size(); ++i)
                (i < gann->firstDashedLine() ? f.styled : f.dashed).push_back(lines[i]);
        } else if (auto* route = dynamic_cast<PriceRoute_Line*>(&line)) {
            f.styled = {route->getDrawnLine(), route->getParallelLine(), route->getMirrorLine()};
        } else if (auto* parallel = dynamic_cast<Parallel_Line*>(&line)) {
            f.styled = {parallel->getDrawnLine(), parallel->getParallelLine()};
        } else if (auto* curve = dynamic_cast<Parabola*>(&line)) {
            if (auto* spiral = dynamic_cast<LogarithmScrew*>(&line))
                f.styled.push_back(spiral->getRadiusLine());
            // The mode applies to styled lines only, so here it makes the spiral's radius line
            // solid.
            f.mode = 1;
            const auto& segments = curve->getSegments();
            // front() needs at least one segment. The path takes the first start and then only the
            // ends, so it relies on each segment beginning where the last one stopped.
            if (!segments.empty()) {
                f.curve.startNewSubPath(segments.front().getStart());
                for (const auto& s : segments) {
                    f.curve.lineTo(s.getEnd());
                    addSegment(s);
                }
            }
        } else if (auto* arcs = dynamic_cast<MultipleArc*>(&line)) {
            const auto box = arcs->getEllipseBounds();
            f.dashed.push_back(arcs->getBaseLine());
            // Starts as the whole box grown by 2 pixels, then loses the half that stays visible.
            // For an upward arc in a box from y 50 to 150, the area spans 48 to 152, gives up its
            // top 50 and hides 98 to 152.
            f.hidden = juce::Rectangle<int>(static_cast<int>(box.getX()), static_cast<int>(box.getY()),
                                            static_cast<int>(box.getWidth()), static_cast<int>(box.getHeight()))
                           .expanded(2);
            const int half = static_cast<int>(box.getHeight() / 2);
            if (arcs->isUpward())
                f.hidden.removeFromTop(half);
            else
                f.hidden.removeFromBottom(half);
            for (const float r : MultipleArc::arcRatios()) {
                // reduced() takes its amount off every side, so a 200 wide box at ratio 0.5 loses
                // 50 left and right and leaves a ring 100 wide around the same centre.
                f.ellipses.push_back(box.reduced(box.getWidth() / 2 * (1 - r)));
                addRing(box.getCentre(), box.getWidth() / 2 * r, box.getWidth() / 2 * r);
            }
        } else if (auto* rings = dynamic_cast<FibonacciCircle*>(&line)) {
            const auto box = rings->getEllipseBounds();
            f.dashed = {rings->getVerticalRadius(), rings->getHorizontalRadius()};
            for (const float r : FibonacciCircle::ringRatios()) {
                // Width and height shrink separately, so each ring keeps the proportions of the
                // outer ellipse.
                f.ellipses.push_back(box.reduced(box.getWidth() / 2 * (1 - r), box.getHeight() / 2 * (1 - r)));
                addRing(box.getCentre(), box.getWidth() / 2 * r, box.getHeight() / 2 * r);
            }
        } else if (auto* ellipse = dynamic_cast<Cricle_Line*>(&line)) {
            f.mode = 1;
            const auto box = ellipse->getEllipseBounds();
            f.ellipses.push_back(box);
            if (auto* arc = dynamic_cast<Arc_Line*>(&line))
                f.hidden = arc->getHiddenArea();
            addRing(box.getCentre(), box.getWidth() / 2, box.getHeight() / 2);
        }
        // Curve segments were added in their own branch, since they are in neither of these lists.
        for (const auto* lines : {&f.styled, &f.dashed})
            for (const auto& l : *lines)
                addSegment(l);
        figures.push_back(std::move(f));
    }

    // A pointer on no figure and no anchor, searched on a grid.
    void findEmptyPointer() {
        // Scans row by row from the top left and keeps the first free point. If none is found,
        // emptyPointer keeps its negative start value, which no grid point can have.
        for (float y = 5; y < paneHeight; y += 7)
            for (float x = 5; x < paneWidth; x += 7) {
                bool free = true;
                for (const auto& line : manager->getLines()) {
                    free = line->findKeyPointAt({x, y}) < 0 && !line->hitTestLine({x, y});
                    if (!free)
                        break;
                }
                if (free) {
                    emptyPointer = {x, y};
                    return;
                }
            }
    }

    std::vector<Figure> figures;
    drawing_bench::Segments segments;
    std::vector<Ring> rings;
    juce::Point<float> emptyPointer{-1, -1};
};

FigurePane& figurePane() {
    // Built on the first call, which each benchmark makes before its timed loop, so the setup is
    // not measured.
    static FigurePane p;
    return p;
}

void BM_RepaintCurvesThroughManager(benchmark::State& state) {
    auto& p = figurePane();
    for (auto _ : state)
        p.repaint();
}
BENCHMARK(BM_RepaintCurvesThroughManager)->Unit(benchmark::kMicrosecond);

void BM_RepaintCurvesBareJuce(benchmark::State& state) {
    auto& p = figurePane();
    for (auto _ : state) {
        // Clearing and creating the Graphics stay inside the loop because the manager's repaint()
        // does both as well.
        p.image.clear(p.image.getBounds());
        juce::Graphics g(p.image);
        for (const auto& f : p.figures) {
            g.setColour(f.colour);
            for (const auto& l : f.styled)
                drawing_bench::strokeBare(g, l, f.mode, f.thick);
            for (const auto& l : f.dashed)
                drawing_bench::strokeBare(g, l, drawing_bench::dottedMode, f.thick);
            if (!f.curve.isEmpty())
                g.strokePath(f.curve, juce::PathStrokeType(f.thick));
            if (f.ellipses.empty())
                continue;
            // Restores the clip at the end of each pass; without it one figure's hidden area would
            // also cut the figures after it.
            juce::Graphics::ScopedSaveState clip(g);
            if (!f.hidden.isEmpty())
                g.excludeClipRegion(f.hidden);
            for (const auto& e : f.ellipses)
                g.drawEllipse(e, f.thick);
        }
    }
}
BENCHMARK(BM_RepaintCurvesBareJuce)->Unit(benchmark::kMicrosecond);

void BM_HitTestMoveCurvesThroughManager(benchmark::State& state) {
    auto& p = figurePane();
    // Without a free point the move would not measure a miss, so the run is reported as an error.
    if (p.emptyPointer.x < 0) {
        state.SkipWithError("no free pointer");
        return;
    }
    p.benchmarkMove(state, p.emptyPointer);
}
BENCHMARK(BM_HitTestMoveCurvesThroughManager)->Unit(benchmark::kMicrosecond);

void BM_HitTestCurvesBareDistances(benchmark::State& state) {
    auto& p = figurePane();
    const float px = p.emptyPointer.x, py = p.emptyPointer.y;
    for (auto _ : state) {
        // A miss walks every segment and then every ring; a hit ends the search early.
        bool hit = drawing_bench::firstSegmentWithin(p.segments, px, py, 3.0f) >= 0;
        for (std::size_t i = 0; i < p.rings.size() && !hit; ++i) {
            const auto& r = p.rings[i];
            const float ax = px - r.f1x, ay = py - r.f1y, bx = px - r.f2x, by = py - r.f2y;
            const float d1 = std::sqrt(ax * ax + ay * ay), d2 = std::sqrt(bx * bx + by * by);
            // On an ellipse the distances to the two foci add up to the major axis. The limit
            // applies to that sum, not to pixels from the outline: with half-axes 50 and 30, a
            // point 51 from the centre along the long axis gives 91 + 11 = 102 against 100 and
            // hits, while one at 52 gives 104 and misses.
            hit = std::abs(r.axis - d1 - d2) < 3.0f;
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestCurvesBareDistances)->Unit(benchmark::kMicrosecond);

}  // namespace
