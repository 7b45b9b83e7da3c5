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

#include "app/desktop/plain_program.h"
#include "app/skin/skins.h"
#include "drawing/channel_tools.h"
#include "drawing/curve_tools.h"
#include "drawing/draw_line_tools.h"
#include "drawing/gann_tools.h"
#include "drawing/line_manager.h"
#include "drawing/two_point_lines.h"

namespace {

constexpr int paneWidth = 1200;
constexpr int paneHeight = 600;
constexpr int lineCount = 200;
const int tools[] = {1, 2, 3, 4, 7, 8};

struct Pane {
    Pane() {
        juce::LookAndFeel::setDefaultLookAndFeel(&skin);
        manager = std::make_unique<CLine_Manager>();
        manager->setBounds(0, 0, paneWidth, paneHeight);
        manager->setPeriodAndRight(5, 0);
        manager->setVisible(true);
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
        // Every line finished and shown, as after loading a security.
        manager->refreshLines();
        // One paint derives every drawn line.
        juce::Graphics g(image);
        manager->paintEntireComponent(g, false);
        for (const auto& line : manager->getLines()) {
            auto& segment = dynamic_cast<Segment_Line&>(*line);
            drawn.push_back({segment.getDrawnLine(), line->getLineData().Color, line->getLineData().Thick,
                             line->getLineData().LineMode, line->getLineData().Id == 3});
        }
    }
    ~Pane() {
        manager.reset();
        CDrawLineTools::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    struct Drawn {
        juce::Line<float> line;
        juce::Colour colour;
        float thick;
        int mode;
        bool arrow;
    };

    LookAndFeel_S1 skin;
    std::unique_ptr<CLine_Manager> manager;
    juce::Image image{juce::Image::ARGB, paneWidth, paneHeight, true};
    std::vector<Drawn> drawn;
};

Pane& pane() {
    static Pane p;
    return p;
}

// Repaints the manager's whole pane into the image.
void repaintThroughManager(benchmark::State& state, CLine_Manager& manager, juce::Image& image) {
    for (auto _ : state) {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        manager.paintEntireComponent(g, false);
    }
}

// A line in the record's line mode: 2 dash-dot, 3 dotted, else solid.
void strokeInMode(juce::Graphics& g, const juce::Line<float>& line, int mode, float thick) {
    static const float dashDot[] = {2, 4, 8, 4};
    static const float dotted[] = {2, 4};
    if (mode == 2)
        g.drawDashedLine(line, dashDot, 4, thick);
    else if (mode == 3)
        g.drawDashedLine(line, dotted, 2, thick);
    else
        g.drawLine(line, thick);
}

void BM_RepaintPaneThroughManager(benchmark::State& state) {
    auto& p = pane();
    repaintThroughManager(state, *p.manager, p.image);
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
                strokeInMode(g, d.line, d.mode, d.thick);
        }
    }
}
BENCHMARK(BM_RepaintPaneBareJuce)->Unit(benchmark::kMicrosecond);

// A pointer in the top band, where no line reaches.
const juce::Point<float> pointer(600, 20);

void BM_HitTestMoveThroughManager(benchmark::State& state) {
    auto& p = pane();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    auto* target = p.manager->getLines().front().get();
    const juce::MouseEvent e(source, pointer, {}, 0, 0, 0, 0, 0, target, target, now, pointer, now, 0, false);
    for (auto _ : state)
        p.manager->mouseMove(e);
    if (p.manager->isMouseOverLine(e))
        state.SkipWithError("the pointer met a line");
}
BENCHMARK(BM_HitTestMoveThroughManager)->Unit(benchmark::kNanosecond);

void BM_HitTestBareDistances(benchmark::State& state) {
    auto& p = pane();
    std::vector<float> x0, y0, x1, y1;
    for (const auto& d : p.drawn) {
        x0.push_back(d.line.getStartX());
        y0.push_back(d.line.getStartY());
        x1.push_back(d.line.getEndX());
        y1.push_back(d.line.getEndY());
    }
    const float px = pointer.x, py = pointer.y;
    for (auto _ : state) {
        int hit = -1;
        for (std::size_t i = 0; i < x0.size(); ++i) {
            const float dx = x1[i] - x0[i], dy = y1[i] - y0[i];
            const float length2 = dx * dx + dy * dy;
            float t = length2 > 0 ? ((px - x0[i]) * dx + (py - y0[i]) * dy) / length2 : 0;
            t = std::fmin(1.0f, std::fmax(0.0f, t));
            const float ex = x0[i] + t * dx - px, ey = y0[i] + t * dy - py;
            if (std::sqrt(ex * ex + ey * ey) <= 3.0f) {
                hit = static_cast<int>(i);
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestBareDistances)->Unit(benchmark::kNanosecond);

// ---- Channels, circles, arcs, curves and Gann tools -------------------------------------------
// 200 objects of the parallel and price channels, arcs, circles, Fibonacci circles, multiple
// arcs, parabolas, three-point curves, sine lines, spirals, Gann fans, Gann boxes and speed
// lines on the same 1200 x 600 pane, each figure derived from anchors close to each other:
// - repainting the pane through the line manager, beside bare JUCE drawing the same figures
//   (lines in their patterns, dashed guide lines, ellipses with the arcs' clip, each curve as
//   one stroked path) into the same image;
// - one mouse move through the manager that meets no object, beside a tight loop over plain
//   arrays: squared point-to-segment distances over the same segments and focal-distance sums
//   over the same rings.

const int d2aTools[] = {5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 63, 64, 65};

struct FigurePane {
    struct Figure {
        juce::Colour colour;
        float thick = 1;
        int mode = 1;
        std::vector<juce::Line<float>> styled, dashed;
        std::vector<juce::Rectangle<float>> ellipses;
        juce::Rectangle<int> hidden;
        juce::Path curve;
    };
    // A ring of the hit test: the foci and the major axis, and the limit it is measured by.
    struct Ring {
        float f1x, f1y, f2x, f2y, axis;
    };

    FigurePane() {
        juce::LookAndFeel::setDefaultLookAndFeel(&skin);
        manager = std::make_unique<CLine_Manager>();
        manager->setBounds(0, 0, paneWidth, paneHeight);
        manager->setPeriodAndRight(5, 0);
        manager->setVisible(true);
        juce::Random random(7);
        for (int i = 0; i < lineCount; ++i) {
            auto line = manager->createLine(d2aTools[i % 13]);
            auto& d = line->getLineData();
            d.LineMode = 1 + (i / 13) % 3;
            d.Thick = static_cast<float>(1 + i % 2);
            const juce::Point<float> first(100 + random.nextFloat() * 1000, 150 + random.nextFloat() * 300);
            auto near = [&] {
                return first + juce::Point<float>(20 + random.nextFloat() * 60, random.nextFloat() * 120 - 60);
            };
            d.KeyPoints.push_back(std::make_unique<KeyPoint>(first));
            for (int k = 1; k < line->getKeyPointCount(); ++k)
                d.KeyPoints.push_back(std::make_unique<KeyPoint>(near()));
        }
        manager->refreshLines();
        juce::Graphics g(image);
        manager->paintEntireComponent(g, false);
        for (const auto& line : manager->getLines())
            collect(*line);
        findEmptyPointer();
    }
    ~FigurePane() {
        manager.reset();
        CDrawLineTools::deleteInstance();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    void addSegment(const juce::Line<float>& l) {
        x0.push_back(l.getStartX());
        y0.push_back(l.getStartY());
        x1.push_back(l.getEndX());
        y1.push_back(l.getEndY());
    }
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
            f.mode = 1;
            const auto& segments = curve->getSegments();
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
            f.hidden = juce::Rectangle<int>(static_cast<int>(box.getX()), static_cast<int>(box.getY()),
                                            static_cast<int>(box.getWidth()), static_cast<int>(box.getHeight()))
                           .expanded(2);
            const int half = static_cast<int>(box.getHeight() / 2);
            if (arcs->isUpward())
                f.hidden.removeFromTop(half);
            else
                f.hidden.removeFromBottom(half);
            for (const float r : MultipleArc::arcRatios()) {
                f.ellipses.push_back(box.reduced(box.getWidth() / 2 * (1 - r)));
                addRing(box.getCentre(), box.getWidth() / 2 * r, box.getWidth() / 2 * r);
            }
        } else if (auto* rings = dynamic_cast<FibonacciCircle*>(&line)) {
            const auto box = rings->getEllipseBounds();
            f.dashed = {rings->getVerticalRadius(), rings->getHorizontalRadius()};
            for (const float r : FibonacciCircle::ringRatios()) {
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
        for (const auto* lines : {&f.styled, &f.dashed})
            for (const auto& l : *lines)
                addSegment(l);
        figures.push_back(std::move(f));
    }

    // A pointer on no figure and no anchor, searched on a grid.
    void findEmptyPointer() {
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

    LookAndFeel_S1 skin;
    std::unique_ptr<CLine_Manager> manager;
    juce::Image image{juce::Image::ARGB, paneWidth, paneHeight, true};
    std::vector<Figure> figures;
    std::vector<float> x0, y0, x1, y1;
    std::vector<Ring> rings;
    juce::Point<float> emptyPointer{-1, -1};
};

FigurePane& figurePane() {
    static FigurePane p;
    return p;
}

void BM_d2a_RepaintFiguresThroughManager(benchmark::State& state) {
    auto& p = figurePane();
    repaintThroughManager(state, *p.manager, p.image);
}
BENCHMARK(BM_d2a_RepaintFiguresThroughManager)->Unit(benchmark::kMicrosecond);

void BM_d2a_RepaintFiguresBareJuce(benchmark::State& state) {
    auto& p = figurePane();
    static const float dotted[] = {2, 4};
    for (auto _ : state) {
        p.image.clear(p.image.getBounds());
        juce::Graphics g(p.image);
        for (const auto& f : p.figures) {
            g.setColour(f.colour);
            for (const auto& l : f.styled)
                strokeInMode(g, l, f.mode, f.thick);
            for (const auto& l : f.dashed)
                g.drawDashedLine(l, dotted, 2, f.thick);
            if (!f.curve.isEmpty())
                g.strokePath(f.curve, juce::PathStrokeType(f.thick));
            if (f.ellipses.empty())
                continue;
            juce::Graphics::ScopedSaveState clip(g);
            if (!f.hidden.isEmpty())
                g.excludeClipRegion(f.hidden);
            for (const auto& e : f.ellipses)
                g.drawEllipse(e, f.thick);
        }
    }
}
BENCHMARK(BM_d2a_RepaintFiguresBareJuce)->Unit(benchmark::kMicrosecond);

void BM_d2a_HitTestMoveThroughManager(benchmark::State& state) {
    auto& p = figurePane();
    if (p.emptyPointer.x < 0) {
        state.SkipWithError("no free pointer");
        return;
    }
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    auto* target = p.manager->getLines().front().get();
    const juce::MouseEvent e(source, p.emptyPointer, {}, 0, 0, 0, 0, 0, target, target, now, p.emptyPointer, now, 0,
                             false);
    for (auto _ : state)
        p.manager->mouseMove(e);
    if (p.manager->isMouseOverLine(e))
        state.SkipWithError("the pointer met an object");
}
BENCHMARK(BM_d2a_HitTestMoveThroughManager)->Unit(benchmark::kMicrosecond);

void BM_d2a_HitTestBareDistances(benchmark::State& state) {
    auto& p = figurePane();
    const float px = p.emptyPointer.x, py = p.emptyPointer.y;
    const auto& x0 = p.x0;
    const auto& y0 = p.y0;
    const auto& x1 = p.x1;
    const auto& y1 = p.y1;
    for (auto _ : state) {
        bool hit = false;
        for (std::size_t i = 0; i < x0.size() && !hit; ++i) {
            const float dx = x1[i] - x0[i], dy = y1[i] - y0[i];
            const float length2 = dx * dx + dy * dy;
            float t = length2 > 0 ? ((px - x0[i]) * dx + (py - y0[i]) * dy) / length2 : 0;
            t = std::fmin(1.0f, std::fmax(0.0f, t));
            const float ex = x0[i] + t * dx - px, ey = y0[i] + t * dy - py;
            hit = ex * ex + ey * ey < 9.0f;
        }
        for (std::size_t i = 0; i < p.rings.size() && !hit; ++i) {
            const auto& r = p.rings[i];
            const float ax = px - r.f1x, ay = py - r.f1y, bx = px - r.f2x, by = py - r.f2y;
            const float d1 = std::sqrt(ax * ax + ay * ay), d2 = std::sqrt(bx * bx + by * by);
            hit = std::abs(r.axis - d1 - d2) < 3.0f;
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_d2a_HitTestBareDistances)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Cursor changes of components that are not on screen reach the X server without a window.
    makeXErrorsSurvivable();
    return benchsupport::runInJuceSession(argc, argv);
}
