/*
 * Paints text buttons in layers: background, frame, then text, with colours chosen from the
 * button's state at each paint. CHvButton supplies the state colours and text drawing that the
 * other two classes reuse in their own paintButton(). SubHvButton also computes its layout from
 * its normal picture, and its drawing and width measurement share the same margins and gaps. None
 * of these classes resizes itself when its text, font or picture changes; that is up to the owner.
 */
#include "look/widgets/hv_button.h"

#include <cmath>

#include "look/skin/colour_ids.h"

// Kind 1 derives its font height from the 26-pixel column less both margins: 26 - 2 * 5 = 16. Kind
// 0 keeps the 20-high font.
CHvButton::CHvButton(const juce::String& text, int kind_) : juce::TextButton(text), kind(kind_) {
    if (kind == 1) {
        fontHeight = lineHeight - 2 * leftMargin;
        font.setHeight(static_cast<float>(fontHeight));
    }
}

void CHvButton::setCornerSize(int size) {
    cornerSize = size;
    repaint();
}

// Two characters need 2 * 16 + 16 * 2.5 = 72 pixels. The count uses fontHeight, so a font given to
// setFont() does not change the result.
int CHvButton::getPreferredHeight() const {
    return static_cast<int>(getButtonText().length() * fontHeight + topMargin * 2.5);
}

// The order of the tests is the precedence: disabled wins over toggled on, and a button toggled on
// does not change under the mouse. textColour() follows the same order, which keeps text and
// background matched.
juce::Colour CHvButton::backgroundColour(bool isMouseOver) const {
    if (!isEnabled())
        return findColour(colour_ids::buttonBackgroundDisabled);
    if (getToggleState())
        return findColour(colour_ids::buttonBackgroundOn);
    return findColour(isMouseOver ? colour_ids::buttonBackgroundOver : colour_ids::buttonBackground);
}

juce::Colour CHvButton::textColour(bool isMouseOver) const {
    if (!isEnabled())
        return findColour(colour_ids::buttonTextDisabled);
    if (getToggleState())
        return findColour(colour_ids::buttonTextOn);
    return findColour(isMouseOver ? colour_ids::buttonTextOver : colour_ids::buttonText);
}

void CHvButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    const auto background = backgroundColour(isMouseOver);
    if (cornerSize != 0) {
        juce::Path shape;
        shape.addRoundedRectangle(getLocalBounds().toFloat(), static_cast<float>(cornerSize));
        g.setColour(background);
        g.fillPath(shape);
    } else {
        getLookAndFeel().drawButtonBackground(g, *this, background, isMouseOver, isButtonDown);
    }

    // The frame is drawn in every state; a transparent frame colour is what hides it.
    g.setColour(findColour(getToggleState() ? colour_ids::buttonFrameOn : colour_ids::buttonFrame));
    g.drawRect(getLocalBounds().toFloat(), 1.0f);

    paintText(g, isMouseOver);
}

void CHvButton::paintText(juce::Graphics& g, bool isMouseOver) const {
    g.setColour(textColour(isMouseOver));
    g.setFont(font);
    // The y passed is the first line's baseline, 16 + 16 - 2 = 30, not its top.
    if (kind == 1) {
        // Lines as wide as one character: the characters stand one under the other.
        g.drawMultiLineText(getButtonText(), leftMargin, topMargin + fontHeight - 2, fontHeight);
        return;
    }

    // Both texts share this area, so the button must be wide enough to keep them from overlapping.
    const auto area = getLocalBounds().reduced(5, 0);
    g.drawText(getButtonText(), area, justification, true);
    if (secondaryText.isNotEmpty()) {
        g.setColour(findColour(isMouseOver ? colour_ids::buttonSecondaryTextOver : colour_ids::buttonSecondaryText));
        g.drawText(secondaryText, area, juce::Justification::centredRight, true);
    }
}

SubHvButton::SubHvButton(const juce::String& text, int style_) : CHvButton(text, 0), style(style_) {}

// Only repaints. A picture of another width changes getWidthForText(), so the owner has to lay the
// button out again.
void SubHvButton::setImages(const juce::Image& normal, const juce::Image& over, int side) {
    normalImage = normal;
    overImage = over;
    imageSide = side;
    repaint();
}

void SubHvButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    const auto background = backgroundColour(isMouseOver);
    const auto b = getLocalBounds().toFloat();
    // Stays empty for the standard background, so the stroke after the switch draws nothing there.
    // For the underline style it holds just the line, which thus takes the frame colour.
    juce::Path outline;

    switch (style) {
        case standardBackground:
            getLookAndFeel().drawButtonBackground(g, *this, background, isMouseOver, isButtonDown);
            break;
        case pill:
            outline.addRoundedRectangle(b, b.getHeight() / 2.0f);
            g.setColour(background);
            g.fillPath(outline);
            break;
        case roundedBottom:
            outline.addRoundedRectangle(b.getX(), b.getY(), b.getWidth(), b.getHeight(), 10.0f, 10.0f, false, false,
                                        true, true);
            g.setColour(background);
            g.fillPath(outline);
            break;
        case underline:
            getLookAndFeel().drawButtonBackground(g, *this, background, isMouseOver, isButtonDown);
            outline.startNewSubPath(b.getX() + 12.0f, b.getBottom() - 2.0f);
            outline.lineTo(b.getRight() - 12.0f, b.getBottom() - 2.0f);
            break;
        case ellipse:
            outline.addEllipse(b);
            g.setColour(background);
            g.fillPath(outline);
            break;
        default:
            break;
    }
    g.setColour(findColour(getToggleState() ? colour_ids::buttonFrameOn : colour_ids::buttonFrame));
    g.strokePath(outline, juce::PathStrokeType(1.0f));

    g.setColour(textColour(isMouseOver));
    g.setFont(getFont());
    if (!normalImage.isValid()) {
        g.drawText(getButtonText(), getTextArea(), juce::Justification::centred, true);
        return;
    }

    auto slot = pictureSlot();
    // Places the picture one pixel below the middle: a picture 20 high in a button 30 high leaves
    // 10 spare, 6 above and 4 below. The over picture goes to the same spot, so it should have the
    // normal one's size.
    const int spare = slot.getHeight() - normalImage.getHeight();
    slot.removeFromTop(spare / 2 + 1);
    slot.removeFromBottom(spare / 2 - 1);
    const auto& picture = isMouseOver || isButtonDown ? overImage : normalImage;
    g.drawImageAt(picture, slot.getX(), slot.getY());

    // The text is justified towards the picture, so spare width falls on the far side. Any side
    // other than imageRight counts as left.
    const bool onLeft = imageSide != imageRight;
    g.drawText(getButtonText(), getTextArea(),
               onLeft ? juce::Justification::centredLeft : juce::Justification::centredRight, true);
}

juce::Rectangle<int> SubHvButton::pictureSlot() const {
    auto area = getLocalBounds().reduced(pictureMargin, 0);
    return imageSide != imageRight ? area.removeFromLeft(normalImage.getWidth())
                                   : area.removeFromRight(normalImage.getWidth());
}

// With a picture 20 wide on the left of a button 100 wide, the text runs from 6 + 20 + 3 = 29 to
// 94.
juce::Rectangle<int> SubHvButton::getTextArea() const {
    if (!normalImage.isValid())
        return getLocalBounds();
    auto area = getLocalBounds().reduced(pictureMargin, 0);
    if (imageSide != imageRight)
        area.removeFromLeft(normalImage.getWidth() + gapAfterLeftPicture);
    else
        area.removeFromRight(normalImage.getWidth() + gapBeforeRightPicture);
    return area;
}

// The reverse of getTextArea(), and the two must change together: a text 50 wide beside a left
// picture 20 wide needs 12 + 20 + 3 + 50 = 85. Rounding up keeps a fraction of a pixel from
// cutting the text short. Without a picture there are no margins in either.
int SubHvButton::getWidthForText() const {
    const int text = static_cast<int>(std::ceil(getFont().getStringWidthFloat(getButtonText())));
    if (!normalImage.isValid())
        return text;
    const int gap = imageSide != imageRight ? gapAfterLeftPicture : gapBeforeRightPicture;
    return 2 * pictureMargin + normalImage.getWidth() + gap + text;
}

GradientHvButton::GradientHvButton(const juce::String& text, int kind) : CHvButton(text, kind) {}

// Does not repaint; the new colours appear at the next paint.
void GradientHvButton::setColours(const GradientColours& normal, const GradientColours& over,
                                  const GradientColours& down) {
    normalColours = normal;
    overColours = over;
    downColours = down;
}

// Pressed wins over mouse-over. Being disabled or toggled on changes only the text colour here,
// and no frame is drawn.
void GradientHvButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    const auto& pair = isButtonDown ? downColours : (isMouseOver ? overColours : normalColours);
    const auto width = static_cast<float>(getWidth());
    g.setGradientFill(juce::ColourGradient(pair.left, 0.0f, 0.0f, pair.right, width, 0.0f, false));
    if (getCornerSize() != 0)
        g.fillRoundedRectangle(getLocalBounds().toFloat(), static_cast<float>(getCornerSize()));
    else
        g.fillAll();

    paintText(g, isMouseOver);
}
