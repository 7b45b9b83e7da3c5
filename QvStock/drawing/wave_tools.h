// The wave patterns: a zigzag of N - 1 legs through N anchors, laid out from one drag. The
// press places the first vertex; the drag gives the first leg, and the class's template lays
// out the others at the same width, their heights in multiples of the first's:
// - ThreeWaveLine (4 anchors): heights 4, -3, 5 in quarters of the first leg;
// - FiveWaveLine (6): 3, -2, 5, -1, 3 in thirds;
// - EightWaveLine (9): the five waves, then -5, 3, -4 thirds;
// - MTouWDi (5): alternately the levels of the start and of the first leg's end (M or W);
// - TouJianXing (7): start, shoulder, neckline, head (twice the shoulder's depth), neckline,
//   shoulder, neckline.
// The release turns every laid-out vertex into an anchor (snapped to a bar's open, high, low
// or close within its pick radius); afterwards each anchor moves on its own and the pattern is
// the polyline through them. A leg still at its placeholder ends what is painted.
// Message thread only.
#pragma once

#include <vector>

#include "drawing/line.h"

class ThreeWaveLine : public CLine {
public:
    ThreeWaveLine();

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // Within the hit tolerance of a laid-out leg, ends included.
    bool hitTestLine(juce::Point<float> point) override;

    // Lays the template out from the first vertex to p, the end of the first leg.
    virtual void layOutPattern(juce::Point<float> p);
    // Lays the template out to p and appends an anchor at every vertex after the first.
    void completePattern(juce::Point<float> p);

    // One leg per pair of neighbouring vertices; placeholders until laid out.
    const std::vector<juce::Line<float>>& getDrawnLines() const { return drawnLines; }

protected:
    // Sets the anchor count and the legs' placeholders.
    void setVertexCount(int count);
    // The template by steps: vertex i lies stepFactors[i - 1] units of (first leg's height /
    // divisor) from vertex i - 1.
    void setSteps(float divisor, std::vector<int> factors);
    // Lays the legs out at the first leg's width with the given height of every later vertex.
    template <typename HeightOf>
    void layOutLegs(juce::Point<float> p, HeightOf heightOf);

    std::vector<juce::Line<float>> drawnLines;

private:
    float stepDivisor = 4.0f;
    std::vector<int> stepFactors;
};

class FiveWaveLine : public ThreeWaveLine {
public:
    FiveWaveLine();
};

class EightWaveLine : public ThreeWaveLine {
public:
    EightWaveLine();
};

// Vertices alternate between the start's level and the first leg's end.
class MTouWDi : public ThreeWaveLine {
public:
    MTouWDi();
    void layOutPattern(juce::Point<float> p) override;
};

// As MTouWDi, with the head (the third vertex after the start) twice as far from the neckline.
class TouJianXing : public ThreeWaveLine {
public:
    TouJianXing();
    void layOutPattern(juce::Point<float> p) override;
};
