/*
 * Covers the page with a click-through component that repaints on each focus change; paint() works
 * out the control afresh through getMarked(), so no pointer to a control is kept.
 */
#include "account/widgets/focus_mark.h"

namespace {

const juce::Colour ringColour(0xff3399ff);

}  // namespace

FocusMark::FocusMark(juce::Component& owner) : page(owner) {
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setAlwaysOnTop(true);
    page.addAndMakeVisible(this);
    setBounds(page.getLocalBounds());
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FocusMark::~FocusMark() { juce::Desktop::getInstance().removeFocusChangeListener(this); }

juce::Component* FocusMark::getMarked() const {
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == &page || !page.isParentOf(focused))
        return nullptr;
    auto* control = focused;
    // Climbs from an inner part, such as an open editor, to the page's direct child, whose bounds
    // are in page coordinates. The isParentOf() test above guarantees that the climb ends.
    while (control->getParentComponent() != &page)
        control = control->getParentComponent();
    return control->isShowing() ? control : nullptr;
}

juce::Rectangle<int> FocusMark::ringAround(const juce::Component& control) const {
    // A 100 by 20 control at (0, 10) grows to (-2, 8, 104, 24) and is clipped to (0, 8, 102, 24).
    return control.getBounds().expanded(gap).getIntersection(getLocalBounds());
}

void FocusMark::paint(juce::Graphics& g) {
    if (const auto* control = getMarked()) {
        g.setColour(ringColour);
        g.drawRoundedRectangle(ringAround(*control).toFloat().reduced(1.0f), 3.0f, 2.0f);
    }
}

void FocusMark::parentSizeChanged() { setBounds(page.getLocalBounds()); }

void FocusMark::globalFocusChanged(juce::Component*) { repaint(); }
