// What the drawing tools' benchmarks share: a pane of drawn objects in the dark skin, its
// repaint through the line manager, one mouse move through the manager, and the bare
// references: JUCE stroking a line in a tool's line mode (dashed guides along an axis filled
// dash by dash from a strip laid out once), and a hit test as a tight loop of
// squared point-to-segment distances over plain float arrays.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "look/skin/skins.h"
#include "drawing/draw_line_tools.h"
#include "drawing/line_manager.h"

namespace drawing_bench {

// A line manager of the given size in the dark skin, showing the current view's objects.
struct ManagedPane {
    ManagedPane(int width, int height) : image(juce::Image::ARGB, width, height, true) {
        juce::LookAndFeel::setDefaultLookAndFeel(&skin);
        manager = std::make_unique<CLine_Manager>();
        manager->setBounds(0, 0, width, height);
        manager->setPeriodAndRight(5, 0);
        manager->setVisible(true);
    }
    ~ManagedPane() {
        manager.reset();
        CDrawLineTools::deleteInstance();
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &skin)
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Every object finished and shown, as after loading a security, and painted once.
    void showAll() {
        manager->refreshLines();
        repaint();
    }

    void repaint() {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        manager->paintEntireComponent(g, false);
    }

    // One mouse move at the point through the manager, repeated; an error when an object met it.
    void benchmarkMove(benchmark::State& state, juce::Point<float> at) {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        auto* target = manager->getLines().front().get();
        const juce::MouseEvent e(source, at, {}, 0, 0, 0, 0, 0, target, target, now, at, now, 0, false);
        for (auto _ : state)
            manager->mouseMove(e);
        if (manager->isMouseOverLine(e))
            state.SkipWithError("the pointer met an object");
    }

    LookAndFeel_S1 skin;
    std::unique_ptr<CLine_Manager> manager;
    juce::Image image;
};

// Segments as four plain arrays.
struct Segments {
    void add(const juce::Line<float>& l) {
        x0.push_back(l.getStartX());
        y0.push_back(l.getStartY());
        x1.push_back(l.getEndX());
        y1.push_back(l.getEndY());
    }
    std::size_t size() const { return x0.size(); }
    std::vector<float> x0, y0, x1, y1;
};

// The index of the first segment within tolerance of (px, py), ends included; -1 for none.
inline int firstSegmentWithin(const Segments& s, float px, float py, float tolerance) {
    const float tolerance2 = tolerance * tolerance;
    for (std::size_t i = 0; i < s.x0.size(); ++i) {
        const float dx = s.x1[i] - s.x0[i], dy = s.y1[i] - s.y0[i];
        const float length2 = dx * dx + dy * dy;
        float t = length2 > 0 ? ((px - s.x0[i]) * dx + (py - s.y0[i]) * dy) / length2 : 0;
        t = std::fmin(1.0f, std::fmax(0.0f, t));
        const float ex = s.x0[i] + t * dx - px, ey = s.y0[i] + t * dy - py;
        if (ex * ex + ey * ey <= tolerance2)
            return static_cast<int>(i);
    }
    return -1;
}

// The bare hit test at p with the tools' tolerance of 3 pixels, repeated.
inline void benchmarkBareDistances(benchmark::State& state, const Segments& segments, juce::Point<float> p) {
    for (auto _ : state)
        benchmark::DoNotOptimize(firstSegmentWithin(segments, p.x, p.y, 3.0f));
    state.counters["segments"] = static_cast<double>(segments.size());
}

// The line modes as the tools stroke them: 2 dash-dot, 3 dotted (2 on, 4 off), any other solid.
constexpr int dashDotMode = 2;
constexpr int dottedMode = 3;

// The dashes of one pattern as offsets along a line, laid out once per pattern for lines up to
// 4,096 pixels long: {start, length} pairs, on-runs only.
inline const std::vector<std::pair<float, float>>& dashStrip(int mode) {
    const auto lay = [](std::initializer_list<float> pattern) {
        std::vector<std::pair<float, float>> strip;
        for (float at = 0; at < 4096;)
            for (auto it = pattern.begin(); it != pattern.end(); it += 2) {
                strip.emplace_back(at, *it);
                at += *it + *(it + 1);
            }
        return strip;
    };
    static const std::vector<std::pair<float, float>> dashDot = lay({2, 4, 8, 4});
    static const std::vector<std::pair<float, float>> dotted = lay({2, 4});
    return mode == dashDotMode ? dashDot : dotted;
}

// Strokes a line as the tools do in the given line mode. A dashed line that runs along an axis
// (the period tools' and the levels' guides) is filled dash by dash from its strip, the way a
// skilled hand draws such guides; any other dashed line goes through JUCE's dashed stroke.
inline void strokeBare(juce::Graphics& g, const juce::Line<float>& line, int mode, float thick) {
    static const float dashDot[] = {2, 4, 8, 4};
    static const float dotted[] = {2, 4};
    const bool dashed = mode == dashDotMode || mode == dottedMode;
    const bool vertical = line.getStartX() == line.getEndX();
    const bool horizontal = line.getStartY() == line.getEndY();
    if (dashed && (vertical || horizontal)) {
        const float length = line.getLength();
        const float direction = vertical ? (line.getEndY() < line.getStartY() ? -1.0f : 1.0f)
                                         : (line.getEndX() < line.getStartX() ? -1.0f : 1.0f);
        const auto start = line.getStart();
        for (const auto& [at, run] : dashStrip(mode)) {
            if (at >= length)
                break;
            const float part = std::min(run, length - at);
            const float from = direction > 0 ? at : -at - part;
            if (vertical)
                g.fillRect(start.x - thick / 2, start.y + from, thick, part);
            else
                g.fillRect(start.x + from, start.y - thick / 2, part, thick);
        }
        return;
    }
    if (mode == dashDotMode)
        g.drawDashedLine(line, dashDot, 4, thick);
    else if (mode == dottedMode)
        g.drawDashedLine(line, dotted, 2, thick);
    else
        g.drawLine(line, thick);
}

}  // namespace drawing_bench
