// The golden-section and percentage tools: price levels derived from two anchors and a fixed
// list of ratios, each a guide line labelled with its ratio and price.
//
// GoldSplit_Line: both anchors on one bar, levels across the whole pane at fractions of the move
// from the first price to the second. Percent_Line: the same with percentage ratios; its nine
// levels become anchors of their own, dragged one by one. GoldSplitA: levels at multiples of one
// price, segments between the anchors' bars. GoldSplitB: retracement and extension levels between
// two free anchors, segments between their bars; the base of the range ruler and target measure.
//
// Guide 0 and 1 are the anchor lines (GoldSplitA: guide 0 only); the levels follow.
// Message thread only.
#pragma once

#include "drawing/guide_line_tool.h"

class GoldSplit_Line : public GuideLineTool {
public:
    GoldSplit_Line();

    // While placing by clicks, the levels follow the pointer as a drag would.
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    // The base's anchor replacement at index, then every other anchor moves onto that bar
    // (x, time, offset), keeping its price and height.
    void replaceAnchorSameBar(int index, const KeyPoint& from);

protected:
    void moveAnchor(int index, const KeyPoint& pointer) override { replaceAnchorSameBar(index, pointer); }
    void buildGuideLines() override;
    // The horizontal line across the whole object at the point's height.
    juce::Line<float> levelLine(juce::Point<float> at) const;
    // The state-2 release's new anchor, appended; the first anchor moved onto its bar.
    void placeSecondAnchorOnOneBar(juce::Point<float> at);
    // Guide 0 and 1 through the two anchors.
    void rebuildAnchorLines();
    // settleLastAnchor for the levels: an object that waits for its last click keeps its first
    // `kept` guide lines (those of the first anchor), a dropped one none. True when finished.
    bool settleLevels(std::size_t kept);
};

class Percent_Line : public GoldSplit_Line {
public:
    Percent_Line();

    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

protected:
    // Appends the nine level points to the record's anchors, with their guide lines.
    void buildGuideLines() override;
};

class GoldSplitA : public GoldSplit_Line {
public:
    GoldSplitA();

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    // The base's anchor replacement at index; anchor 0 and 1 then share the new height and price.
    void replaceAnchorSamePrice(int index, const KeyPoint& from);

protected:
    void moveAnchor(int index, const KeyPoint& pointer) override { replaceAnchorSamePrice(index, pointer); }
    void buildGuideLines() override;
};

class GoldSplitB : public GoldSplitA {
public:
    GoldSplitB();

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

protected:
    void moveAnchor(int index, const KeyPoint& pointer) override { replaceKeyPoint(index, pointer); }
    void buildGuideLines() override;
    // Guide 0, the horizontal segment from the first anchor to the second point's bar, and
    // guide 1, its parallel through the second point, each labelled "%.3f" with its price; then
    // the tool's own levels.
    void buildFromAnchors(const KeyPoint& first, const KeyPoint& second);
    // The start of the paint, with the rebuild from the two anchors; false when the paint must
    // stop.
    bool startFinishedPaint(juce::Graphics& g);

    // The prices of guide 0 and 1 as their labels show them (three decimals).
    float labelledPrices[2] = {0, 0};
};
