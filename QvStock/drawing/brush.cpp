/*
 * Holds a freehand drawing layer and the small panel that offers a pen's width and colour. Brush
 * collects a path per press: mouseDown starts it, mouseDrag extends it, mouseUp drops it if it has
 * no segment, and paint strokes them with the style that is loaded on construction and stored on
 * destruction. CSetBrush reports choices through its two callbacks. Its combo box holds each
 * colour twice, as hex text that CLineColourLookAndFeel paints as a swatch in the menu, and as an
 * item id that it paints in the closed box.
 */
#include "drawing/brush.h"

#include <cmath>
#include <cstdlib>

#include "look/skin/colour_ids.h"
#include "drawing/draw_line_tools.h"
#include "drawing/line.h"

namespace {

constexpr int widthRadioGroup = 20181024;

// The hot spot is counted from the image's lower edge: an image 24 high with hotSpotBelow 1 has it
// at (0, 23), the bottom left pixel. Without a valid skin image the cursor is a crosshair.
juce::MouseCursor penCursorFrom(int hotSpotBelow) {
    const auto pen = CDrawLineTools::skinImage(drawing_tools::penImageId);
    if (!pen.isValid())
        return juce::MouseCursor(juce::MouseCursor::CrosshairCursor);
    return juce::MouseCursor(pen, 0, pen.getHeight() - hotSpotBelow);
}

// The pen panel's colours: item text and ARGB.
const juce::uint32 panelColours[] = {0xffffe400, 0xffff0000, 0xfffd7dfe, 0xff2367cc, 0xff00ffff, 0xffffffff};

}  // namespace

// ---- Brush

Brush::Brush() {
    penCursor = penCursorFrom(1);
    setMouseCursor(penCursor);
    if (!LineOptionMgr::getInstance()->find(drawing_tools::freehandPen, style)) {
        style.colour = juce::Colour(0xffff0000);
        style.thick = 1.0f;
    }
    // Set after find, which may have filled the style, so that the style stored at the end carries
    // the pen's id either way.
    style.lineId = drawing_tools::freehandPen;
    // The layer is painted from a cached image, so a new segment shows only after the repaint in
    // mouseDrag marks its area.
    setBufferedToImage(true);
}

Brush::~Brush() {
    if (auto* options = LineOptionMgr::getInstanceWithoutCreating())
        options->store(style);
}

void Brush::mouseDown(const juce::MouseEvent& e) {
    if (!penShown())
        return;
    juce::Path stroke;
    stroke.startNewSubPath(e.getPosition().toFloat());
    strokes.push_back(stroke);
}

void Brush::mouseDrag(const juce::MouseEvent& e) {
    if (!penShown() || strokes.empty())
        return;
    auto& stroke = strokes.back();
    const auto c = stroke.getCurrentPosition().toInt();
    const auto p = e.getPosition();
    stroke.lineTo(p.toFloat());
    // Only the area of the new segment is redrawn: from (10, 10) to (30, 14) it is 22 by 6 around
    // (20, 12), one pixel more on each side.
    const int w = std::abs(c.x - p.x) + 2, h = std::abs(c.y - p.y) + 2;
    repaint(juce::Rectangle<int>(w, h).withCentre((c + p) / 2));
}

void Brush::mouseUp(const juce::MouseEvent&) {
    if (!penShown() || strokes.empty())
        return;
    // A press without a drag draws nothing.
    juce::Path::Iterator it(strokes.back());
    bool hasSegment = false;
    // The first element is the start that mouseDown made; only a lineTo in mouseDrag adds another
    // type.
    while (it.next())
        if (it.elementType != juce::Path::Iterator::startNewSubPath)
            hasSegment = true;
    if (!hasSegment)
        strokes.pop_back();
}

void Brush::lookAndFeelChanged() {
    if (!penShown())
        return;
    penCursor = penCursorFrom(0);
    setMouseCursor(penCursor);
}

void Brush::paint(juce::Graphics& g) {
    g.setColour(style.colour);
    const juce::PathStrokeType stroke(2.0f * style.thick);
    for (const auto& path : strokes)
        g.strokePath(path, stroke);
}

// ---- CLineWidthButton

void CLineWidthButton::paintButton(juce::Graphics& g, bool isMouseOver, bool) {
    if (isMouseOver || getToggleState()) {
        g.setColour(juce::Colour(0xff169dff));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 2.0f);
    }
    const bool whiteSkin = findColour(colour_ids::toolboxBackground) == juce::Colours::white;
    g.setColour(whiteSkin ? juce::Colour(0xff1c2234) : juce::Colours::white);
    g.fillEllipse((static_cast<float>(getWidth()) - lineWidth) / 2.0f,
                  (static_cast<float>(getHeight()) - lineWidth) / 2.0f, lineWidth, lineWidth);
}

// ---- CLineColourLookAndFeel

CLineColourLookAndFeel::CLineColourLookAndFeel() {
    // Alpha 0 for all four, so the menu's background leaves no mark and only the swatches show.
    for (int id : {juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                   juce::PopupMenu::highlightedBackgroundColourId, juce::PopupMenu::highlightedTextColourId})
        setColour(id, juce::Colour(0x00ffffff));
}

void CLineColourLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height) {
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(juce::Colour(0x00ffffff));
    g.drawRect(0, 0, width, height, 1);
}

void CLineColourLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                               bool isSeparator, bool, bool, bool, bool, const juce::String& text,
                                               const juce::String&, const juce::Drawable*, const juce::Colour*) {
    if (isSeparator) {
        auto r = area.reduced(5, 0);
        r.removeFromTop(r.getHeight() / 2 - 1);
        g.setColour(juce::Colour(0x33000000));
        g.fillRect(r.removeFromTop(1));
        g.setColour(juce::Colour(0x66ffffff));
        g.fillRect(r.removeFromTop(1));
        return;
    }
    // getHexValue64 skips the "x" of a leading "0x".
    g.setColour(juce::Colour(static_cast<juce::uint32>(text.getHexValue64())));
    g.fillRect(area.reduced(1));
}

void CLineColourLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int bx, int by, int bw,
                                          int bh, juce::ComboBox& box) {
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));
    // The id is the ARGB value stored as an int; with nothing selected it is 0, which is
    // transparent.
    g.setColour(juce::Colour(static_cast<juce::uint32>(box.getSelectedId())));
    g.fillRect(0, 0, bx - 5, height);
    const bool focused = box.isEnabled() && box.hasKeyboardFocus(false);
    g.setColour(box.findColour(focused ? juce::ComboBox::focusedOutlineColourId : juce::ComboBox::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    g.setColour(juce::Colour(0xff252b33));
    g.drawRect(bx - 5, 0, 1, bh, 1);
    const auto fx = static_cast<float>(bx), fy = static_cast<float>(by);
    const auto fw = static_cast<float>(bw), fh = static_cast<float>(bh);
    juce::Path arrow;
    arrow.addTriangle(fx + 0.5f * fw - 2, fy + 0.7f * fh, fx + 0.8f * fw - 2, fy + 0.4f * fh, fx + 0.2f * fw - 2,
                      fy + 0.4f * fh);
    const auto colour = box.findColour(juce::ComboBox::arrowColourId);
    g.setColour(colour.withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath(arrow);
}

// ---- CSetBrush

CSetBrush::CSetBrush(std::function<void(float)> onWidth, std::function<void(juce::uint32)> onColour)
    : widthCallback(std::move(onWidth)), colourCallback(std::move(onColour)) {
    for (int i = 0; i < 3; ++i) {
        auto* button = widthButtons.add(new CLineWidthButton(static_cast<float>(2 * i + 3)));
        button->addListener(this);
        addAndMakeVisible(button);
        button->setClickingTogglesState(true);
        button->setRadioGroupId(widthRadioGroup, juce::sendNotification);
        button->setBounds(6 + 26 * i, 9, 20, 20);
    }
    // The listener is attached already, so this runs buttonClicked at once: onWidth is called with
    // 1 before the constructor returns.
    widthButtons[0]->setToggleState(true, juce::sendNotification);

    colourBox = std::make_unique<juce::ComboBox>();
    addAndMakeVisible(*colourBox);
    colourBox->addListener(this);
    colourBox->setEditableText(false);
    colourBoxLook = std::make_unique<CLineColourLookAndFeel>();
    colourBox->setLookAndFeel(colourBoxLook.get());
    for (const auto argb : panelColours)
        colourBox->addItem("0x" + juce::String::toHexString(static_cast<juce::int64>(argb)).paddedLeft('0', 8),
                           static_cast<int>(argb));
    // Asynchronous, so onColour first hears of red from the message loop, after construction.
    colourBox->setSelectedId(static_cast<int>(0xffff0000u), juce::sendNotificationAsync);
    // Keeps the hex text from being drawn over the swatch.
    colourBox->setColour(juce::ComboBox::textColourId, juce::Colour(0x00ffffff));
    colourBox->setColour(juce::ComboBox::arrowColourId, juce::Colour(0xff666666));
    const auto outline = findColour(colour_ids::toolboxBorder);
    colourBox->setColour(juce::ComboBox::outlineColourId, outline);
    colourBox->setColour(juce::ComboBox::focusedOutlineColourId, outline);
    // The panel is not placed yet, so its x and y are 0 and the box lies at (5, 36): the buttons
    // end at 29, plus 7.
    colourBox->setBounds(getX() + 5, getY() + widthButtons.getLast()->getBottom() + 7, 74, 20);
}

CSetBrush::~CSetBrush() {
    // The box must let go of the look before the look is destroyed.
    colourBox->setLookAndFeel(nullptr);
    colourBoxLook.reset();
    colourBox.reset();
}

void CSetBrush::paint(juce::Graphics& g) {
    g.fillAll(findColour(colour_ids::toolboxBackground));
    g.setColour(findColour(colour_ids::toolboxBorder));
    g.drawRect(getLocalBounds(), 1);
}

void CSetBrush::buttonClicked(juce::Button* button) {
    auto* widthButton = dynamic_cast<CLineWidthButton*>(button);
    // The radio group also notifies for the button it switches off; that one's state is off, so
    // each choice is reported once.
    if (widthButton == nullptr || !widthButton->getToggleState() || !widthCallback)
        return;
    // The integer halving turns the widths 3, 5 and 7 into 1, 2 and 3.
    widthCallback(static_cast<float>(static_cast<int>(widthButton->getLineWidth()) / 2));
}

void CSetBrush::comboBoxChanged(juce::ComboBox* box) {
    if (box == colourBox.get() && colourCallback)
        colourCallback(static_cast<juce::uint32>(box->getSelectedId()));
}
