/*
 * Fills a horizontal or vertical dashed line as plain rectangles and hands slanted lines, and
 * patterns that do not pair up, to JUCE.
 */
#include "drawing/dashed_stroke.h"

#include <algorithm>

namespace drawing_strokes {

void strokeDashed(juce::Graphics& g, const juce::Line<float>& line, const float* pattern, int count, float thickness) {
    const bool vertical = line.getStartX() == line.getEndX();
    const bool horizontal = line.getStartY() == line.getEndY();
    if (!(vertical || horizontal) || count < 2 || count % 2 != 0) {
        g.drawDashedLine(line, pattern, count, thickness);
        return;
    }
    const float length = line.getLength();
    // The dashed stroke draws nothing of a line shorter than this.
    if (length < 0.1f)
        return;
    const auto start = line.getStart();
    const bool backwards = vertical ? line.getEndY() < start.y : line.getEndX() < start.x;
    float at = 0;
    // Each pass takes one on/off pair, so a pair must add up to more than zero for the loop to
    // advance. Pattern 4, 2 on length 9 fills 0 to 4 and 6 to 9.
    for (int k = 0; at < length; k = (k + 2) % count) {
        const float part = std::min(pattern[k], length - at);
        const float from = backwards ? -at - part : at;
        if (vertical)
            g.fillRect(start.x - thickness / 2, start.y + from, thickness, part);
        else
            g.fillRect(start.x + from, start.y - thickness / 2, part, thickness);
        at += pattern[k] + pattern[k + 1];
    }
}

}  // namespace drawing_strokes
