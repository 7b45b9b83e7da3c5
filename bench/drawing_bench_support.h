// The drawing benchmarks' measured halves that go through a line manager (a repaint of the pane,
// one mouse move), and the mouse move's bare reference, a tight loop of point-to-segment
// distances over plain arrays.
#pragma once

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "drawing/line_manager.h"

namespace drawing_bench {

// The whole pane painted through the manager into the cleared image per iteration.
inline void repaintThroughManager(benchmark::State& state, CLine_Manager& manager, juce::Image& image) {
    for (auto _ : state) {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        manager.paintEntireComponent(g, false);
    }
}

// One mouse move at the pointer through the manager per iteration; an error when the pointer
// meets an object, since the move must ask every object.
inline void moveThroughManager(benchmark::State& state, CLine_Manager& manager, juce::Point<float> pointer) {
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    auto* target = manager.getLines().front().get();
    const juce::MouseEvent e(source, pointer, {}, 0, 0, 0, 0, 0, target, target, now, pointer, now, 0, false);
    for (auto _ : state)
        manager.mouseMove(e);
    if (manager.isMouseOverLine(e))
        state.SkipWithError("the pointer met an object");
}

// The segments' ends in plain arrays.
struct Segments {
    explicit Segments(const std::vector<juce::Line<float>>& lines) {
        for (const auto& l : lines) {
            x0.push_back(l.getStartX());
            y0.push_back(l.getStartY());
            x1.push_back(l.getEndX());
            y1.push_back(l.getEndY());
        }
    }
    std::vector<float> x0, y0, x1, y1;
};

// Per iteration, the first segment within 3 pixels of the pointer (ends included).
inline void bareDistances(benchmark::State& state, const Segments& s, juce::Point<float> pointer) {
    const float px = pointer.x, py = pointer.y;
    for (auto _ : state) {
        int hit = -1;
        for (std::size_t i = 0; i < s.x0.size(); ++i) {
            const float dx = s.x1[i] - s.x0[i], dy = s.y1[i] - s.y0[i];
            const float length2 = dx * dx + dy * dy;
            float t = length2 > 0 ? ((px - s.x0[i]) * dx + (py - s.y0[i]) * dy) / length2 : 0;
            t = std::fmin(1.0f, std::fmax(0.0f, t));
            const float ex = s.x0[i] + t * dx - px, ey = s.y0[i] + t * dy - py;
            if (ex * ex + ey * ey <= 9.0f) {
                hit = static_cast<int>(i);
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    state.counters["segments"] = static_cast<double>(s.x0.size());
}

}  // namespace drawing_bench
