// What the drawing tools' benchmarks share: a pane of drawn objects in the dark skin, its
// repaint through the line manager, one mouse move through the manager, and the bare reference
// of a hit test: a tight loop of point-to-segment distances over plain float arrays.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/skin/skins.h"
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
        juce::Graphics g(image);
        manager->paintEntireComponent(g, false);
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
    std::vector<float> x0, y0, x1, y1;
};

// The index of the first segment within tolerance of (px, py), ends included; -1 for none.
inline int firstSegmentWithin(const Segments& s, float px, float py, float tolerance) {
    for (std::size_t i = 0; i < s.x0.size(); ++i) {
        const float dx = s.x1[i] - s.x0[i], dy = s.y1[i] - s.y0[i];
        const float length2 = dx * dx + dy * dy;
        float t = length2 > 0 ? ((px - s.x0[i]) * dx + (py - s.y0[i]) * dy) / length2 : 0;
        t = std::fmin(1.0f, std::fmax(0.0f, t));
        const float ex = s.x0[i] + t * dx - px, ey = s.y0[i] + t * dy - py;
        if (std::sqrt(ex * ex + ey * ey) <= tolerance)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace drawing_bench
