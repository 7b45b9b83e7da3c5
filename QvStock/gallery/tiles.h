// Laying pictures out for the gallery: captioned tiles in rows on a skin's ground.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

struct Tile {
    juce::String caption;
    juce::Image image;
};

// The component as it paints itself, children included.
juce::Image snapshot(juce::Component& component);

// The colours a sheet is drawn in.
struct SheetColours {
    juce::Colour ground;
    juce::Colour caption;
};

// Rows of tiles, each tile with its caption under it.
class TileSheet {
public:
    explicit TileSheet(SheetColours colours) : colours(colours) {}

    void addRow(std::vector<Tile> row) { rows.push_back(std::move(row)); }
    // Adds the tiles in as many rows as it takes to stay within the width.
    void addFlowing(const std::vector<Tile>& tiles, int maxWidth);
    juce::Image render() const;

private:
    SheetColours colours;
    std::vector<std::vector<Tile>> rows;
};
