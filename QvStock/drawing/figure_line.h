// The common protocol of the tools that draw a figure from their anchors (circles, arcs,
// curves, Gann fans): the hover rule of every finished object, the press on a selected object,
// finishing the placement and the end of every release. Each tool adds how its anchors are
// placed and how the figure is derived and painted. Message thread only.
#pragma once

#include "drawing/line.h"

class FigureLine : public CLine {
public:
    // Nothing while new or placing; otherwise the hover rule (see showHoverCursorAt).
    void mouseMove(const juce::MouseEvent& e) override;
    // Left button only: a new object takes its first anchor where pressed (resolved, not
    // snapped); a selected one is grabbed (pressOnSelected).
    void mouseDown(const juce::MouseEvent& e) override;
    // While placing, the last anchor where released (resolved, snapped unless the tool says
    // otherwise); then endRelease without snapping.
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    virtual void pressOnSelected(juce::Point<float> pointer) { pressSelected(pointer, pointer); }
    // pressSelected with the grab located on its bar; a grab right of the last bar does nothing.
    void pressSelectedOnBar(juce::Point<float> pointer);
    virtual bool snapsLastAnchor() const { return true; }
    // Appends the last anchor and finishes placing.
    void appendLastAnchor(const KeyPoint& anchor);
    // Outside placing and with all its anchors: whether they can all be placed (the figure is
    // then derived from them). True while placing, or with a wrong number of anchors, where the
    // figure stays as it last was.
    bool mayPaintFromAnchors() const { return state == statePlacing || !hasAllKeyPoints() || !hasUnplacedAnchor(); }
    // Whether the figure is to be derived from the anchors now.
    bool derivesFromAnchors() const { return state != statePlacing && hasAllKeyPoints(); }
    juce::Point<float> anchorAt(std::size_t index) const { return lineData->KeyPoints[index]->position; }
    juce::Point<float> firstAnchor() const { return lineData->KeyPoints.front()->position; }
    juce::Point<float> lastAnchor() const { return lineData->KeyPoints.back()->position; }
};
