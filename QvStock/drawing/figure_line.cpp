/*
 * Takes a figure tool through placement: a press appends the first anchor, the release appends the
 * last one and finishes placing, and a press on a selected object starts an edit instead.
 */
#include "drawing/figure_line.h"

void FigureLine::mouseMove(const juce::MouseEvent& e) { showHoverCursorAt(pointerOf(e)); }

void FigureLine::mouseDown(const juce::MouseEvent& e) {
    if (!e.mods.isLeftButtonDown())
        return;
    const auto p = pointerOf(e);
    if (state == stateNew) {
        appendAnchor(resolved(p, false));
        changeState(statePlacing);
    } else if (state == stateSelected) {
        pressOnSelected(p);
    }
}

void FigureLine::pressSelectedOnBar(juce::Point<float> pointer) {
    const KeyPoint grab = located(pointer);
    // Under any cursor but the dragging hand the press goes through even at a positive offset.
    if (grab.Offset > 0 && cursorIs(juce::MouseCursor::DraggingHandCursor))
        return;
    pressSelected(pointer, grab.position);
}

void FigureLine::mouseUp(const juce::MouseEvent& e) {
    if (state == statePlacing)
        appendLastAnchor(resolved(pointerOf(e), snapsLastAnchor()));
    endRelease(e, false);
}

void FigureLine::appendLastAnchor(const KeyPoint& anchor) {
    appendAnchor(anchor);
    finishPlacing();
}
