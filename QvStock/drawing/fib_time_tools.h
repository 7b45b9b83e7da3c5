// Further members of the period family (period_tools.h): Fibonacci time tools and rulers. Each
// keeps the root's guide lines, hit test, hover and protocol and changes the anchors, the
// derived lines or the labels:
// - FreeFabonacciLine: three anchors; further lines by the Fibonacci rule on their distances
//   from the first (each the sum of the two before) up to the right edge;
// - PeriodChi: three anchors; the first two measure a period, from the third dashed ticks
//   stand at fixed fractions and multiples of it;
// - FibonacciTime: two anchors; vertical segments between their heights at Fibonacci ratios of
//   their time distance;
// - TimeChi: two anchors kept at one height, the bar count written over the ruler;
// - SymmetricAngleLine: an angle and its mirror image about the vertical through its vertex.
//
// FreeFabonacciLine and PeriodChi stay in state 2 after the second anchor's release: the third
// anchor follows the pointer (hover, no button held) until the next release places it.
//
// Message thread only.
#pragma once

#include "drawing/period_tools.h"

class FreeFabonacciLine : public CPeriod_Line {
public:
    FreeFabonacciLine();
    void mouseMove(const juce::MouseEvent&) override;

protected:
    void buildGuideLines() override;
    void releasePlacing(KeyPoint pointer) override;
    void rebuildFromAnchors() override;
    // While the third anchor is placed: the guide lines with the pointer as that anchor.
    virtual void followThirdAnchor(const KeyPoint& pointer);
    // The guide lines once the second anchor is placed.
    virtual void showSecondAnchor();

    bool placingThirdAnchor() const { return state == statePlacing && lineData->KeyPoints.size() == 2; }
};

class PeriodChi : public FreeFabonacciLine {
public:
    PeriodChi();

protected:
    void buildGuideLines() override;
    juce::Line<float> firstAnchorLine(juce::Point<float> anchor) const override { return downFrom(anchor); }
    void dragPlacing(const KeyPoint& pointer) override;
    void rebuildFromAnchors() override;
    // The anchor lines solid in the record's style, the ticks and their base line dashed.
    void paintGuides(juce::Graphics& g) override;
    void followThirdAnchor(const KeyPoint& pointer) override;
    void showSecondAnchor() override;

private:
    // The vertical from p down to the bottom edge.
    juce::Line<float> downFrom(juce::Point<float> p) const;
};

class FibonacciTime : public CPeriod_Line {
public:
    FibonacciTime();

protected:
    void buildGuideLines() override;
    // The label stands just above the first anchor's height, right of its line.
    std::optional<juce::Point<float>> guideLabelPlace(const GuideLine& guide) const override;
    void startPlacing(juce::Point<float> pointer) override { placeFirstAnchorOnly(pointer); }
    void dragPlacing(const KeyPoint& pointer) override;
    void rebuildFromAnchors() override;

private:
    // The two anchor segments between the heights of first and second; the first labelled
    // with the signed count from first to second.
    void anchorSegments(juce::Point<float> first, juce::Point<float> second);
};

class TimeChi : public CPeriod_Line {
public:
    TimeChi();

    // Sets the anchor's screen position and moves the other anchor to its height (resolving
    // it there: position, price and bar time; not the offset).
    void replaceAnchorSameHeight(int index, const KeyPoint& anchor);

protected:
    void buildGuideLines() override;
    void dragPlacing(const KeyPoint& pointer) override;
    void releasePlacing(KeyPoint pointer) override;
    void moveAnchor(int index, const KeyPoint& pointer) override { replaceAnchorSameHeight(index, pointer); }
    // The lines without labels, then the count over the middle of the ruler.
    void paintGuides(juce::Graphics& g) override;

private:
    // The first anchor moved to the height y and resolved there.
    void levelFirstAnchor(float y);
};

class SymmetricAngleLine : public CPeriod_Line {
public:
    SymmetricAngleLine();

protected:
    void buildGuideLines() override;
    void startPlacing(juce::Point<float> pointer) override { placeFirstAnchorOnly(pointer); }
    void dragPlacing(const KeyPoint& pointer) override;
    void rebuildFromAnchors() override;
    // The lines only; the tool shows no text.
    void paintGuides(juce::Graphics& g) override { strokeGuides(g); }
};
