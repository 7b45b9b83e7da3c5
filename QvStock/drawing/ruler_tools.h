// The measuring rulers.
//
// RangeRuler and MeasureTarget are placed and edited as GoldSplitB: RangeRuler writes the price
// change between its anchors as an amount and as a percentage of the first price; MeasureTarget
// repeats the move once and twice beyond the second anchor. SolutionPoint builds, on the segment
// between its anchors, the apex of the triangle with 105 degrees at the left anchor and 45 at
// the right one. WaveRuler_Line projects its first leg's price change from the end of its second
// leg at eleven ratios and shows the second leg as a percentage of the first.
//
// Prices that a label shows with three decimals are measured as shown. Message thread only.
#pragma once

#include "drawing/level_tools.h"

class RangeRuler : public GoldSplitB {
public:
    RangeRuler();
    void paint(juce::Graphics&) override;

    // The change from the first price to the second, as shown; and as a percentage of the first
    // ("--" from a price of zero).
    juce::String amountText() const;
    juce::String percentText() const;

protected:
    // The connector between the midpoints of the two anchor segments.
    void buildGuideLines() override;
};

class MeasureTarget : public GoldSplitB {
public:
    MeasureTarget();

protected:
    // The 100% and 200% targets beyond the second anchor.
    void buildGuideLines() override;
};

class SolutionPoint : public GuideLineTool {
public:
    SolutionPoint();

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

protected:
    // The two sides from the base segment's ends to the apex; none for a vertical or
    // horizontal base.
    void buildGuideLines() override;
    std::optional<juce::Point<float>> guideLabelPlace(const GuideLine&) const override { return {}; }
};

// Three anchors: the first leg from anchor 0 to 1, the second from 1 to 2. After the first
// release the object stays in state 2 and the second leg follows the pointer until a second
// press and release fixes anchor 2.
class WaveRuler_Line : public SolutionPoint {
public:
    WaveRuler_Line();

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    // The text left of the anchor: its price; for the third anchor the second leg as a
    // percentage of the first ("--" when the first leg has no price change).
    juce::String anchorText(std::size_t index) const;

protected:
    // The eleven ticks at the second leg's end and the connector to the last one.
    void buildGuideLines() override;
    // The label's row starts 3 pixels above the line's end.
    std::optional<juce::Point<float>> guideLabelPlace(const GuideLine&) const override;
};
