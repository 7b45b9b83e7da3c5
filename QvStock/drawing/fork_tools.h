// The fork and multi-line tools: sets of parallel lines derived from a few anchors.
// - AndrewFork (3 anchors): handle K0-K1 and base K1-K2; a median from K0 through the base's
//   middle, prongs through K1 and K2 and dashed further parallels, and the base continued
//   outwards to the feet of the outermost ones.
// - MultiplePath (3): the line through K0 and K1, its parallel through K2, and the parallels at
//   a quarter, a half and three quarters between them.
// - FenceLine (3): as MultiplePath, then parallels at the channel width on both sides up to the
//   pane's edges.
// - GannGrid (2, one press-drag-release): parallels of the line K0-K1 and of its mirror image
//   in the horizontal through K0, which cut the pane into diamonds.
// A three-anchor tool is placed by press-drag-release for the first two anchors, then a click
// for the third, the construction following the pointer in between. The lines are derived
// anew from the anchors on every paint; the fence and the grid stop adding lines once the list
// holds maxGridLines (each later sequence still adds its one line). No anchor of a fork snaps
// to a bar's prices; the grid's second one does.
// Message thread only.
#pragma once

#include <functional>
#include <vector>

#include "drawing/line.h"

class AndrewFork : public CLine {
public:
    AndrewFork();

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // Within the hit tolerance of any of the drawn lines.
    bool hitTestLine(juce::Point<float> point) override;

    // Appends the derived lines to the lines given by the anchors; nothing when those are not
    // what the tool derives from (or are degenerate).
    virtual void buildForkLines();

    // The lines painted and hit-tested: the lines given by the anchors, then the derived ones.
    const std::vector<juce::Line<float>>& getDrawnLines() const { return drawnLines; }

protected:
    // The line given by the first anchor and p (the second anchor, or the pointer).
    virtual juce::Line<float> firstLeg(juce::Point<float> p) const;
    // The line given by the first leg and p (the third anchor, or the pointer).
    virtual juce::Line<float> secondLeg(juce::Point<float> p) const;
    virtual bool isDashed(std::size_t index) const { return index >= 5; }

    std::vector<juce::Line<float>> drawnLines;
    // Whether the pointer exactly on the second anchor leaves the previous preview standing.
    bool keepsPreviewOnSecondAnchor = true;

private:
    void preview(juce::Point<float> p);
};

class MultiplePath : public AndrewFork {
public:
    static constexpr std::size_t maxGridLines = 2000;

    MultiplePath();
    void buildForkLines() override;

protected:
    juce::Line<float> firstLeg(juce::Point<float> p) const override;
    juce::Line<float> secondLeg(juce::Point<float> p) const override;
    bool isDashed(std::size_t) const override { return false; }

    // Whether a line as extendToBounds leaves it crosses the component.
    bool isLineVisible(const juce::Line<float>& line) const;
    // Appends line(1), line(2), ... while the last one appended is visible and the list holds
    // fewer than maxGridLines; at least one.
    void appendWhileVisible(const std::function<juce::Line<float>(int)>& line);
};

class FenceLine : public MultiplePath {
public:
    FenceLine();
    void buildForkLines() override;
};

class GannGrid : public MultiplePath {
public:
    GannGrid();
    void mouseUp(const juce::MouseEvent&) override;
    void buildForkLines() override;

protected:
    juce::Line<float> firstLeg(juce::Point<float> p) const override { return AndrewFork::firstLeg(p); }
};
