// Helpers for the tools of three or more anchors (and their two-anchor relatives): a
// free-standing tool with anchors at raw positions (no chart connected, so every position stays
// where it is put), breaks in a dashed stroke and the file round trip.
#pragma once

#include <tuple>
#include <vector>

#include "drawing_test_support.h"

namespace drawing_test {

// A tool of the given size, not in a manager, with anchors at the positions, idle and painted
// once (which derives its figure).
template <typename Tool>
std::unique_ptr<Tool> toolWithAnchors(const std::vector<juce::Point<float>>& at, int width = 400, int height = 400) {
    auto tool = std::make_unique<Tool>();
    tool->setBounds(0, 0, width, height);
    for (const auto p : at)
        tool->getLineData().KeyPoints.push_back(std::make_unique<KeyPoint>(p));
    tool->setState(CLine::stateIdle);
    paint(*tool);
    return tool;
}

// Whether a one-pixel stroke along the horizontal or vertical segment (whole-pixel ends)
// breaks off somewhere: both pixels it covers across stay clear at one point.
inline bool breaksAlong(const juce::Image& image, juce::Point<int> from, juce::Point<int> to) {
    const bool vertical = from.x == to.x;
    const int first = vertical ? std::min(from.y, to.y) : std::min(from.x, to.x);
    const int last = vertical ? std::max(from.y, to.y) : std::max(from.x, to.x);
    for (int i = first + 1; i < last; ++i) {
        const auto a = vertical ? image.getPixelAt(from.x - 1, i) : image.getPixelAt(i, from.y - 1);
        const auto b = vertical ? image.getPixelAt(from.x, i) : image.getPixelAt(i, from.y);
        if (a.getAlpha() == 0 && b.getAlpha() == 0)
            return true;
    }
    return false;
}

// What the file keeps of an object's anchors.
inline std::vector<std::tuple<std::int64_t, int, double>> storedAnchors(const CLine& line) {
    std::vector<std::tuple<std::int64_t, int, double>> kept;
    for (const auto& k : line.getLineData().KeyPoints)
        kept.emplace_back(k->Time, k->Offset, k->Price);
    return kept;
}

// Every object of the manager comes back from its file, with the same tool and anchors, after
// switching to another security and back; returns the objects brought back.
inline std::vector<std::shared_ptr<CLine>> expectRoundTrip(CLine_Manager& m) {
    std::vector<std::pair<int, std::vector<std::tuple<std::int64_t, int, double>>>> before;
    for (const auto& line : m.getLines())
        before.emplace_back(line->getLineData().Id, storedAnchors(*line));
    m.setSecurity("SZ000001");
    EXPECT_TRUE(m.getLines().empty());
    m.setSecurity("SH600000");
    const auto& back = m.getLines();
    EXPECT_EQ(back.size(), before.size());
    for (std::size_t i = 0; i < std::min(back.size(), before.size()); ++i) {
        EXPECT_EQ(back[i]->getLineData().Id, before[i].first);
        EXPECT_EQ(storedAnchors(*back[i]), before[i].second) << "tool " << before[i].first;
    }
    return back;
}

}  // namespace drawing_test
