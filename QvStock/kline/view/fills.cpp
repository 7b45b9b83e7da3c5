/*
 * Replaces outlines and dashed lines by plain rectangle fills, keeping no state between calls.
 */
#include "kline/view/fills.h"

#include <algorithm>

namespace kline {

void drawOutline(juce::Graphics& g, juce::Rectangle<int> r) {
    // Each call shrinks r before the next, so corners are filled once, which matters for
    // translucent colours.
    for (const auto& side : {r.removeFromTop(1), r.removeFromBottom(1), r.removeFromLeft(1), r.removeFromRight(1)})
        if (!side.isEmpty())
            g.fillRect(side);
}

void fillDashedRows(juce::Graphics& g, const std::vector<float>& rows, float width, const float* pattern, int count) {
    if (rows.empty() || width <= 0 || count < 2)
        return;
    juce::RectangleList<float> dashes;
    for (const float y : rows) {
        // A line one pixel thick covers half a pixel on either side of its row.
        int k = 0;
        // Every row starts with pattern[0]; 3, 2 over width 7 gives dashes 0–3 and 5–7.
        for (float x = 0; x < width; k = (k + 2) % count) {
            const float end = std::min(x + pattern[k], width);
            dashes.addWithoutMerging({x, y - 0.5f, end - x, 1.0f});
            x += pattern[k] + pattern[(k + 1) % count];
        }
        g.fillRectList(dashes);
        dashes.clear();
    }
}

}  // namespace kline
