// What the drawing tools' benchmarks share: one mouse move through a line manager, and its bare
// reference, the tight loop of point-to-segment distances over plain arrays.
#pragma once

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "drawing/line_manager.h"

namespace drawing_bench {

struct SegmentArrays {
    void add(const juce::Line<float>& line) {
        x0.push_back(line.getStartX());
        y0.push_back(line.getStartY());
        x1.push_back(line.getEndX());
        y1.push_back(line.getEndY());
    }
    std::vector<float> x0, y0, x1, y1;
};

// Index of the first segment within tolerance of (px, py), ends included; -1 for none.
inline int firstSegmentWithin(const SegmentArrays& s, float px, float py, float tolerance) {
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

inline void benchmarkBareDistances(benchmark::State& state, const SegmentArrays& segments, juce::Point<float> p) {
    for (auto _ : state)
        benchmark::DoNotOptimize(firstSegmentWithin(segments, p.x, p.y, 3.0f));
}

inline void benchmarkRepaint(benchmark::State& state, CLine_Manager& manager, juce::Image& image) {
    for (auto _ : state) {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        manager.paintEntireComponent(g, false);
    }
}

// Strokes a line as the tools do: mode 2 dash-dot, 3 dotted, any other solid.
inline void strokeBare(juce::Graphics& g, const juce::Line<float>& line, int mode, float thick) {
    static const float dashDot[] = {2, 4, 8, 4};
    static const float dotted[] = {2, 4};
    if (mode == 2)
        g.drawDashedLine(line, dashDot, 4, thick);
    else if (mode == 3)
        g.drawDashedLine(line, dotted, 2, thick);
    else
        g.drawLine(line, thick);
}

// One mouse move at p through the manager, which is to meet no line.
inline void benchmarkMoveThroughManager(benchmark::State& state, CLine_Manager& manager, juce::Point<float> p) {
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    auto* target = manager.getLines().front().get();
    const juce::MouseEvent e(source, p, {}, 0, 0, 0, 0, 0, target, target, now, p, now, 0, false);
    for (auto _ : state)
        manager.mouseMove(e);
    if (manager.isMouseOverLine(e))
        state.SkipWithError("the pointer met a line");
}

}  // namespace drawing_bench
