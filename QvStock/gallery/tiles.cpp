/*
 * Turns components into pictures and lays captioned pictures out on one sheet. Rows are kept as
 * given or wrapped to a width, and rendering goes through them twice, first to size the sheet and
 * then to place the tiles. Both passes use the same measuring helpers, so spacing has to change
 * there or the tiles no longer fit the sheet.
 */
#include "gallery/tiles.h"

#include <algorithm>

namespace {

constexpr int margin = 16;
constexpr int gap = 14;
constexpr int captionHeight = 18;

juce::Font captionFont() { return juce::Font(13.0f); }

// Wide enough for both the picture and its caption.
int tileWidth(const Tile& tile) {
    return std::max(tile.image.getWidth(), captionFont().getStringWidth(tile.caption) + 4);
}

// Gaps lie between tiles only: widths 100 and 50 give 100 + 14 + 50 = 164.
int rowWidth(const std::vector<Tile>& row) {
    int width = 0;
    for (const auto& tile : row)
        width += tileWidth(tile) + gap;
    return width - gap;
}

int rowHeight(const std::vector<Tile>& row) {
    int height = 0;
    for (const auto& tile : row)
        height = std::max(height, tile.image.getHeight());
    return height + captionHeight;
}

}  // namespace

juce::Image snapshot(juce::Component& component) {
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

void TileSheet::addFlowing(const std::vector<Tile>& tiles, int maxWidth) {
    std::vector<Tile> row;
    for (const auto& tile : tiles) {
        row.push_back(tile);
        // A tile that makes the row too wide starts the next one; a lone tile stays, however wide.
        if (row.size() > 1 && rowWidth(row) > maxWidth - 2 * margin) {
            row.pop_back();
            rows.push_back(row);
            row = {tile};
        }
    }
    if (!row.empty())
        rows.push_back(row);
}

juce::Image TileSheet::render() const {
    int width = 0, height = margin;
    for (const auto& row : rows) {
        width = std::max(width, rowWidth(row));
        height += rowHeight(row) + gap;
    }
    // The gap counted after the last row gives way to the bottom margin.
    juce::Image sheet(juce::Image::ARGB, width + 2 * margin, height - gap + margin, true);
    juce::Graphics g(sheet);
    g.fillAll(colours.ground);
    g.setFont(captionFont());

    int y = margin;
    for (const auto& row : rows) {
        int x = margin;
        for (const auto& tile : row) {
            const int w = tileWidth(tile);
            g.drawImageAt(tile.image, x, y);
            g.setColour(colours.caption);
            g.drawText(tile.caption, x, y + tile.image.getHeight() + 2, w, captionHeight - 4,
                       juce::Justification::topLeft, true);
            x += w + gap;
        }
        y += rowHeight(row) + gap;
    }
    return sheet;
}
