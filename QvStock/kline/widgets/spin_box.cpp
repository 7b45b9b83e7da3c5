/*
 * Turns typing, arrow clicks and the Up and Down keys into one stream of checked values. A step
 * only rewrites the text; the editor then posts its change message, and textEditorTextChanged
 * judges the new text and tells the listener. The text is therefore the working value, and the
 * parameter supplies bounds and default. The arrow shapes are computed in resized and merely
 * filled when painting.
 */
#include "kline/widgets/spin_box.h"

#include <cmath>

#include "kline/widgets/input_prompt.h"
#include "look/text/utf8.h"

namespace kline {

juce::String numberText(float value) {
    // The size limit keeps the cast well inside the range of long long. 5.0f becomes "5", while
    // fractions, huge values and non-finite ones take the float form below.
    if (std::isfinite(value) && std::abs(value) < 1e9f && value == std::floor(value))
        return juce::String(static_cast<long long>(value));
    return juce::String(value);
}

}  // namespace kline

namespace {

const juce::Colour faceColour{0xFFD5D5D5};
const juce::Colour arrowColour{0xFFA0A0A0};
const juce::Colour hotFaceColour{0xFF2289E7};

juce::String aboveMaximumText(float maximum) {
    return utf8("超出了允许输入的最大值") + kline::numberText(maximum) + utf8(",请重新输入");
}

juce::String belowMinimumText(float minimum) {
    return utf8("超出了允许输入的最小值") + kline::numberText(minimum) + utf8(",请重新输入");
}

// The arrow's box: the button less a pixel on the side that meets the other half, then a quarter
// of the rest (at least 4 and 3 pixels) on every side.
juce::Rectangle<float> arrowBox(juce::Rectangle<float> r, bool pointsUp) {
    if (pointsUp)
        r.removeFromBottom(1.0f);
    else
        r.removeFromTop(1.0f);
    // A 20 x 12 half is 20 x 11 after the trim; 4.8 then goes from the left and right and the 3
    // pixel minimum from top and bottom, leaving 10.4 x 5.
    return r.reduced(juce::jmax(r.getWidth() * 0.24f, 4.0f), juce::jmax(r.getHeight() * 0.24f, 3.0f));
}

juce::Path arrowPath(juce::Rectangle<float> r, bool pointsUp) {
    const float tipY = pointsUp ? r.getY() : r.getBottom();
    const float baseY = pointsUp ? r.getBottom() : r.getY();
    juce::Path lines;
    lines.startNewSubPath(r.getCentreX(), tipY);
    lines.lineTo(r.getRight(), baseY);
    lines.startNewSubPath(r.getCentreX(), tipY);
    lines.lineTo(r.getX(), baseY);
    juce::Path stroked;
    // Stroking turns the two open lines into an outline that can be filled; filling the lines
    // themselves would not draw a one-pixel arrow.
    juce::PathStrokeType(1.0f).createStrokedPath(stroked, lines);
    return stroked;
}

void paintArrow(juce::Graphics& g, const juce::Path& arrow, bool hot) {
    g.fillAll(hot ? hotFaceColour : faceColour);
    g.setColour(hot ? juce::Colours::white : arrowColour);
    g.fillPath(arrow);
}

}  // namespace

upButton::upButton() : juce::Button("up") {}

void upButton::resized() { arrow = arrowPath(arrowBox(getLocalBounds().toFloat(), true), true); }

void upButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    paintArrow(g, arrow, isMouseOver || isButtonDown);
}

downButton::downButton() : juce::Button("down") {}

void downButton::resized() { arrow = arrowPath(arrowBox(getLocalBounds().toFloat(), false), false); }

void downButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    paintArrow(g, arrow, isMouseOver || isButtonDown);
}

combinButton::combinButton(formula::FormulaParam* parameter)
    : juce::TextEditor(juce::String(parameter->name)), param(parameter), up(std::make_unique<upButton>()),
      down(std::make_unique<downButton>()) {
    setFont(juce::Font(18.0f, juce::Font::plain));
    setColour(juce::TextEditor::textColourId, juce::Colour(0xFF333333));
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xFFE1E1E1));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xFFA0A0A0));
    setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    // Registered before the first setText, because the editor posts a change message only when it
    // has someone to tell.
    addListener(this);
    setText(kline::numberText(param->getValue()), true);
    for (auto* arrow : {static_cast<juce::Button*>(up.get()), static_cast<juce::Button*>(down.get())}) {
        arrow->setWantsKeyboardFocus(false);
        arrow->addListener(this);
        addAndMakeVisible(*arrow);
    }
}

combinButton::~combinButton() {
    removeListener(this);
    up->removeListener(this);
    down->removeListener(this);
}

float combinButton::getValue() const { return getText().getFloatValue(); }

void combinButton::resetToDefault() {
    // The parameter is written first, so a listener told of the new text later finds the default
    // already in place.
    param->currentValue = param->defaultValue;
    setText(kline::numberText(param->defaultValue), true);
}

void combinButton::resized() {
    // The arrows take the right fifth inside the outline; the text keeps clear of them.
    auto inside = getLocalBounds().reduced(1);
    // At a width of 100 the arrows span x 78 to 99 and the right border becomes 22, so the text
    // stops where they begin.
    auto arrows = inside.removeFromRight(inside.getRight() - static_cast<int>(getWidth() * 0.78));
    const juce::BorderSize<int> border(1, 1, 1, getWidth() - arrows.getX());
    // setBorder calls resized again, and that second pass finds the border equal and goes on to
    // place everything. Without this test the two would call each other endlessly.
    if (getBorder() != border) {
        setBorder(border);  // lays the box out again
        return;
    }
    juce::TextEditor::resized();
    // With 28 pixels of height, 15 are taken and one trimmed, so up gets 14, down gets 13 and a
    // one-pixel gap stays between them.
    up->setBounds(arrows.removeFromTop(arrows.getHeight() / 2 + 1).withTrimmedBottom(1));
    down->setBounds(arrows);
}

bool combinButton::keyPressed(const juce::KeyPress& key) {
    juce::Button* arrow = nullptr;
    if (key == juce::KeyPress(juce::KeyPress::upKey))
        arrow = up.get();
    else if (key == juce::KeyPress(juce::KeyPress::downKey))
        arrow = down.get();
    if (arrow == nullptr)
        return juce::TextEditor::keyPressed(key);
    buttonClicked(arrow);
    return true;
}

void combinButton::buttonClicked(juce::Button* button) {
    if (button == up.get()) {
        // Each arrow tests the bound it moves towards. With a maximum of 250, a step from 249.5
        // gives 250.5, which is refused with a prompt and leaves the text as it was.
        const float v = getValue() + 1.0f;
        if (v <= param->maxValue)
            setText(kline::numberText(v), true);
        else
            kline::showInputPrompt(aboveMaximumText(param->maxValue));
    } else if (button == down.get()) {
        const float v = getValue() - 1.0f;
        if (v >= param->minValue)
            setText(kline::numberText(v), true);
        else
            kline::showInputPrompt(belowMinimumText(param->minValue));
    }
}

void combinButton::textEditorTextChanged(juce::TextEditor& changed) {
    if (&changed != this)
        return;
    const auto text = getText();
    const auto last = text.getLastCharacter();
    // A trailing point passes so that "1." can grow into "1.5", but a lone "." is refused. Empty
    // text passes too and reads as 0, which is reported when the minimum allows 0.
    const bool acceptable = text.isEmpty() || juce::CharacterFunctions::isDigit(last) || (last == '.' && text.length() >= 2);
    if (!acceptable) {
        kline::showInputPrompt(utf8("非法输入，请重新输入数字"));
        // Cleared without a change message, so the emptied field is not reported as a value of 0.
        setText({}, false);
        return;
    }
    const float v = text.getFloatValue();
    // A lone 0 below the minimum is an answer, not the start of one: no digit typed after it
    // makes a number (a value below the minimum is otherwise left while the user types on).
    const bool zeroBelowMinimum = text == "0" && v < param->minValue;
    // With bounds of 5 and 250, typing "2" on the way to "25" is neither refused nor reported;
    // "25" is reported, and "251" brings the prompt and then the default.
    if (v > param->maxValue) {
        kline::showInputPrompt(aboveMaximumText(param->maxValue));
        setText(kline::numberText(param->defaultValue), true);
    } else if (zeroBelowMinimum) {
        kline::showInputPrompt(belowMinimumText(param->minValue));
        setText(kline::numberText(param->defaultValue), true);
    } else if (v >= param->minValue && listener != nullptr) {
        listener->valueChanged(this, v);
    }
}
