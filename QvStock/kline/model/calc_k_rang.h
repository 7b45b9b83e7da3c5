// The zoom levels of a K-line model's window: the fixed list of bar counts (with the model's
// default count among them), the current level, and the windows saved by a zoom into a
// selected range, which the next zoom-out brings back.
//
// Message thread only. The level always stays within the list.
#pragma once

#include <vector>

class CK_Data;

// A window of bars: first and last visible index and the number of bars it is to show.
struct BarWindow {
    int begin = 0;
    int end = -1;
    int count = 0;
};

class CalcKRang {
public:
    explicit CalcKRang(CK_Data& owner);

    // level = the first level of at least n bars; the last level when every level is smaller.
    void setLevelFor(int n);
    // Inserts n at its ascending place unless it is there already.
    void insertLevel(int n);
    // The bar count one level up; the largest count at the last level.
    int nextLevelCount() const;
    int getLevel() const { return level; }
    const std::vector<int>& getLevels() const { return levels; }

    // One step in or out, applied to the owner's window; false when refused.
    bool zoomIn();
    bool zoomOut();
    // The window of the next step in or out (moves the owner's crosshair with it).
    BarWindow computeZoom(bool out);

    void pushWindow(int begin, int end, int count);
    void clearWindows() { savedWindows.clear(); }
    bool hasSavedWindows() const { return !savedWindows.empty(); }

private:
    int lastLevel() const { return static_cast<int>(levels.size()) - 1; }
    void apply(const BarWindow& window);

    CK_Data& owner;
    int level = 0;
    std::vector<int> levels;
    std::vector<BarWindow> savedWindows;
};
