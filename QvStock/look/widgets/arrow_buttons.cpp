/*
 * Both buttons build their triangle in resized() and keep it as a path, so painting only picks
 * colours and fills. A button that has had no resized() yet therefore has an empty path and shows
 * no arrow. Colours are looked up at each paint, first among those set on the button itself and
 * then in the look-and-feel, which lets colourForTab() change an arrow by setting or removing the
 * button's own colours.
 */
#include "look/widgets/arrow_buttons.h"

#include "look/skin/colour_ids.h"

CArrowButton::CArrowButton(const juce::String& name, float direction_) : juce::Button(name), direction(direction_) {}

// Copies the tab colour into the button, so after a change of skin the arrow keeps the old one
// until this is called again. For an unselected tab the button's own mouse-over colour is removed,
// which lets the look-and-feel's one show again.
void CArrowButton::colourForTab(bool tabSelected) {
    const auto colour = findColour(tabSelected ? colour_ids::tabDropDownArrowSelected : colour_ids::tabDropDownArrow);
    setColour(colour_ids::dropDownArrow, colour);
    if (tabSelected)
        setColour(colour_ids::dropDownArrowOver, colour);
    else
        removeColour(colour_ids::dropDownArrowOver);
    repaint();
}

// Insets an 8-pixel square: in a 20 by 20 button both insets are 6, and the downward arrow runs
// (6, 6), (14, 6), (10, 14). The path must be cleared first, since new points are added to those
// of the earlier size.
void CArrowButton::resized() {
    const int w = getWidth(), h = getHeight();
    const auto a = static_cast<float>((w - 8) / 2);
    const auto b = static_cast<float>((h - 8) / 2);
    const auto width = static_cast<float>(w), height = static_cast<float>(h);
    arrow.clear();
    // Comparing floats exactly works because the constants are passed in and stored unchanged; a
    // computed value slightly off 0.25 would match neither branch.
    if (direction == pointingDown) {
        arrow.startNewSubPath(a, b);
        arrow.lineTo(width - (width - 8.0f) / 2.0f, b);
        arrow.lineTo(width / 2.0f, height - b);
        arrow.closeSubPath();
    } else if (direction == pointingUp) {
        arrow.startNewSubPath(width / 2.0f, b);
        arrow.lineTo(width - a, height - b);
        arrow.lineTo(a, height - b);
        arrow.closeSubPath();
    }
}

void CArrowButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    g.setColour(findColour(isMouseOver || isButtonDown ? colour_ids::dropDownArrowOver : colour_ids::dropDownArrow));
    g.fillPath(arrow);
}

QvArrowButton::QvArrowButton(const juce::String& name, int direction_) : juce::Button(name), direction(direction_) {}

void QvArrowButton::resized() {
    auto r = getLocalBounds().toFloat();
    const float w = r.getWidth(), h = r.getHeight();
    // The longer side is cut to a centred square before the margins are taken: 40 by 20 becomes 20
    // by 20, then loses 3 on every side, leaving 14 by 14. A button that is already square gives
    // up a quarter on every side, so 20 by 20 leaves 10 by 10.
    if (w > h) {
        r.reduce((w - h) / 2.0f, 0.0f);
        r.reduce(r.getWidth() * 0.15f, r.getHeight() * 0.15f);
    } else if (h > w) {
        r.reduce(0.0f, (h - w) / 2.0f);
        r.reduce(r.getWidth() * 0.15f, r.getHeight() * 0.15f);
    } else {
        r.reduce(w * 0.25f, h * 0.25f);
    }

    arrow.clear();
    // The triangle's base lies on the side opposite the direction and its tip in the middle of the
    // side pointed to.
    switch (direction) {
        case up:
            arrow.addTriangle(r.getBottomLeft(), r.getBottomRight(), {r.getCentreX(), r.getY()});
            break;
        case down:
            arrow.addTriangle(r.getTopLeft(), r.getTopRight(), {r.getCentreX(), r.getBottom()});
            break;
        case right:
            arrow.addTriangle(r.getTopLeft(), r.getBottomLeft(), {r.getRight(), r.getCentreY()});
            break;
        case left:
            arrow.addTriangle(r.getTopRight(), r.getBottomRight(), {r.getX(), r.getCentreY()});
            break;
        default:
            break;
    }
}

void QvArrowButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    // A disabled button looks the same under the mouse: a faint arrow that does nothing.
    if (!isEnabled() || (!isMouseOver && !isButtonDown)) {
        g.fillAll(findColour(colour_ids::arrowButtonBackground));
        const auto colour = findColour(colour_ids::arrowButtonArrow);
        // withAlpha replaces the skin colour's own alpha instead of scaling it.
        g.setColour(isEnabled() ? colour : colour.withAlpha(0.3f));
        g.fillPath(arrow);
        return;
    }
    g.fillAll(findColour(colour_ids::arrowButtonBackgroundOver));
    g.setColour(findColour(colour_ids::arrowButtonArrowOver));
    g.fillPath(arrow);
}
