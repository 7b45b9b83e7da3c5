/*
 * Keeps one state number that is also the index of the picture to draw. Mouse events move it
 * between the three states, and each change goes through setState, which repaints. The owner reads
 * the result with getState.
 */
#include "formula_editor/widgets/check_box.h"

#include "look/images/stored_image.h"

namespace {

juce::Image loadIfPresent(const juce::File& file) {
    return stored_image::load(file);
}

}  // namespace

CCheckBox::CCheckBox(const juce::File& checkedImage, const juce::File& hoverImage, const juce::File& uncheckedImage)
    : images{loadIfPresent(checkedImage), loadIfPresent(hoverImage), loadIfPresent(uncheckedImage)} {}

void CCheckBox::setState(int newState) {
    state = newState;
    repaint();
}

void CCheckBox::paint(juce::Graphics& g) {
    // setState accepts any number, so the range is checked here before it indexes the pictures.
    if (state < 0 || state > 2 || !images[state].isValid())
        return;
    g.drawImage(images[state], getLocalBounds().toFloat());
}

void CCheckBox::mouseEnter(const juce::MouseEvent&) {
    if (state != checked)
        setState(hover);
}

void CCheckBox::mouseExit(const juce::MouseEvent&) {
    if (state != checked)
        setState(unchecked);
}

// Unchecking goes to hover because the mouse is still over the box; mouseExit later turns that
// into unchecked.
void CCheckBox::mouseDown(const juce::MouseEvent&) { setState(state == checked ? hover : checked); }
