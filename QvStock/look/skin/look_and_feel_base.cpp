/*
 * Fills a JUCE look-and-feel with a table of starting colours and draws the standard widgets flat
 * in them. The constructor loads the table, derives two button shades from it and names the
 * default face, so a derived skin starts from a complete set and replaces what it needs. Drawing
 * methods then look colours up at paint time: on the look-and-feel itself for the program-wide
 * ids, or on the widget where a widget's own setting should win. Title justification comes from
 * one lookup shared by all instances. Typeface requests go to the font mapping first and fall back
 * to JUCE.
 */
#include "look/skin/look_and_feel_base.h"

#include "look/skin/colour_ids.h"
#include "look/skin/document_window_button.h"
#include "look/skin/font_mapping.h"
#include "look/skin/skin_image_access.h"

namespace {

// One row of the starting table. The colour is 0xAARRGGBB, so the top byte is the opacity:
// 0x66ffffff is white at 102/255, or 40 percent, and 0x00000000 paints nothing.
struct ColourSetting {
    int id;
    juce::uint32 argb;
};

// Starting colours of every look-and-feel of the program; the skins override most of them.
const ColourSetting baseColours[] = {
    {colour_ids::windowTitleBackground, 0xff3a486d},
    {colour_ids::windowTitleText, 0xffffffff},
    {colour_ids::componentBackground, 0xff000000},
    {colour_ids::tickBoxFill, 0xff2289e7},
    {colour_ids::buttonBackgroundDisabled, 0xffcccccc},
    {colour_ids::tickMark, 0xff000000},
    {colour_ids::popupMenuBorder, 0xff3a4053},
    {colour_ids::popupMenuBackground, 0xff069dff},
    {colour_ids::popupMenuHighlight, 0xff069dff},
    {colour_ids::popupMenuHighlightedText, 0xffffffff},
    {colour_ids::popupMenuText, 0xff000000},
    {colour_ids::popupMenuInactiveText, 0xffa0a7b9},
    {colour_ids::windowBorder, 0xfff0f0f0},
    {colour_ids::buttonBackground, 0xff2289e7},
    {colour_ids::buttonBackgroundOver, 0xff2289e7},
    {colour_ids::buttonBackgroundOn, 0xff2289e7},
    {colour_ids::buttonText, 0xffffffff},
    {colour_ids::buttonTextOver, 0xffffffff},
    {colour_ids::buttonTextOn, 0xffffffff},
    {colour_ids::buttonFrame, 0x00000000},
    {colour_ids::buttonFrameOn, 0x00000000},
    {colour_ids::loginShade, 0x00000000},
    {colour_ids::loginProgress, 0xffff4500},
    {colour_ids::loginVeil, 0x66ffffff},
    {colour_ids::loginAccent, 0xff6a2806},
    {colour_ids::progressBarText, 0xffffffff},
    {colour_ids::mainMenuBackground, 0xff373737},
    {colour_ids::mainMenuButtonBackground, 0xff373737},
    {colour_ids::mainMenuDivider, 0xff2c2c2c},
    {colour_ids::mainMenuButtonText, 0xffffffff},
    {colour_ids::mainMenuButtonTextOver, 0xff0078ff},
    {colour_ids::mainMenuBrightText, 0xffffffff},
    {colour_ids::mainMenuUserText, 0xffdddddd},
    {colour_ids::labelBackground, 0xff252b34},
    {colour_ids::pageTabBackground, 0xff252b34},
    {colour_ids::pageTabSelected, 0xff676b71},
    {colour_ids::pageTabBackgroundOver, 0xff444444},
    {colour_ids::pageTabText, 0xffffffff},
    {colour_ids::pageTabTextOver, 0xff0078ff},
    {colour_ids::pageTabTextSelected, 0xffffffff},
    {colour_ids::tabBarBackground, 0xff252b34},
    {colour_ids::tabTextSelected, 0xffffffff},
    {colour_ids::tabTextOver, 0xffffffff},
    {colour_ids::tabText, 0xff7b8193},
    {colour_ids::tabBackground, 0x00000000},
    {colour_ids::tabBackgroundOver, 0xff3a486d},
    {colour_ids::tabBackgroundSelected, 0xff3a486d},
    {colour_ids::dropDownArrow, 0xffffffff},
    {colour_ids::dropDownArrowOver, 0xffffffff},
    {colour_ids::sideBarBackground, 0xff1e1e1e},
    {colour_ids::sideBarButtonTextOn, 0xffffffff},
    {colour_ids::sideBarButtonTextOver, 0xffffffff},
    {colour_ids::sideBarButtonText, 0xffffffff},
    {colour_ids::sideBarButtonBackground, 0xff353535},
    {colour_ids::sideBarAccent, 0xff2a2a2a},
    {colour_ids::sideBarButtonBackgroundOn, 0xff2a2a2a},
    {colour_ids::statusBarBackground, 0xff20242f},
    {colour_ids::linkButtonAccent, 0xffffff00},
    {colour_ids::statusEditorBackground, 0xffffff00},
    {colour_ids::statusEditorText, 0xff00ffff},
    {colour_ids::shellPanelBackground, 0xff353535},
    {colour_ids::tipBackground, 0xffff0000},
    {colour_ids::quoteRowBackground, 0xff000000},
    {colour_ids::quoteRowAlternate, 0xff232632},
    {colour_ids::quoteRowText, 0xffa0a0a0},
    {colour_ids::tableHeaderActiveTitle, 0xff0078ff},
    {colour_ids::tableHeaderLine, 0xff313544},
    {colour_ids::quoteListPanel, 0xff0e4377},
    {colour_ids::tableViewBackground, 0xff1c1f28},
    {colour_ids::tableHeaderTitle, 0xfff0f0f0},
    {colour_ids::quoteCellText, 0xffffffff},
    {colour_ids::quoteCellEmphasis, 0xffefcd43},
    {colour_ids::quoteCellAccent, 0xff69c0ff},
    {colour_ids::rankBackground, 0xff252b34},
    {colour_ids::rankTitleText, 0xffffffff},
    {colour_ids::rankText, 0xffffffff},
    {colour_ids::azMenuBackground, 0xff1c2234},
    {colour_ids::azMenuOutline, 0xff3a4053},
    {colour_ids::azMenuAccent, 0xff2b8cff},
    {colour_ids::azMenuText, 0xfff0f0f0},
    {colour_ids::azMenuTextSelected, 0xffffffff},
    {colour_ids::searchPopupBackground, 0xffffffff},
    {colour_ids::searchPopupOutline, 0xff3a486d},
    {colour_ids::searchPopupTitleBackground, 0xff3a486d},
    {colour_ids::searchPopupText, 0xffffffff},
    {colour_ids::tabDropDownArrow, 0xff999999},
    {colour_ids::tabDropDownArrowSelected, 0xffffffff},
    {colour_ids::buttonSecondaryText, 0xffffffff},
    {colour_ids::buttonSecondaryTextOver, 0xffffffff},
};

// The lookup lives in a function so that it is built on first use, whatever the order of static
// initialisation. It is handed out by reference because the setter assigns through it.
LookAndFeelBase::TitleJustificationLookup& titleJustificationLookup() {
    static LookAndFeelBase::TitleJustificationLookup lookup;
    return lookup;
}

// An unset lookup has to be caught before the call, since calling an empty std::function throws.
// An empty title is centred without asking the lookup.
juce::Justification justificationOfTitle(const juce::String& title) {
    const auto& lookup = titleJustificationLookup();
    if (lookup == nullptr || title.isEmpty())
        return juce::Justification::centred;
    return lookup(title);
}

}  // namespace

LookAndFeelBase::LookAndFeelBase() {
    for (const auto& setting : baseColours)
        setColour(setting.id, juce::Colour(setting.argb));
    // This must follow the loop: it reads the normal button background back and replaces the
    // table's own hover and toggled entries.
    deriveButtonColours();
    setDefaultSansSerifTypefaceName(fonts::defaultFaceName);
}

LookAndFeelBase::~LookAndFeelBase() = default;

// Replaces the lookup for every look-and-feel at once; an empty function brings back centred
// titles. Nothing is repainted here, so headers on screen change at their next paint.
void LookAndFeelBase::setTitleJustificationLookup(TitleJustificationLookup lookup) {
    titleJustificationLookup() = std::move(lookup);
}

// The two shades are computed once and stored, not looked up live. After a change to
// buttonBackground this has to run again, or hover and toggled buttons keep shades of the old
// colour. For 0xff2289e7 (34, 137, 231), hover comes to about (27, 110, 185) and toggled, each
// channel divided by 1.4, to about (24, 98, 165).
void LookAndFeelBase::deriveButtonColours() {
    const auto normal = findColour(colour_ids::buttonBackground);
    setColour(colour_ids::buttonBackgroundOver, normal.interpolatedWith(juce::Colours::black, 0.2f));
    setColour(colour_ids::buttonBackgroundOn, normal.darker(0.4f));
}

// Paints the track, then a pill-shaped thumb inset by a quarter of the bar's thickness on all
// sides. A vertical bar 12 wide gives an indent of 3, so a thumb 40 long becomes a pill 6 wide and
// 34 long with a corner radius of 3.
void LookAndFeelBase::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                    bool isVertical, int thumbStart, int thumbSize, bool isMouseOver,
                                    bool isMouseDown) {
    g.setColour(findColour(juce::ScrollBar::backgroundColourId));
    g.fillRect(bar.getLocalBounds());
    // Without a thumb the track alone is drawn.
    if (thumbSize <= 0)
        return;

    const float indent = 0.25f * static_cast<float>(isVertical ? width : height);
    juce::Rectangle<float> thumb;
    if (isVertical)
        thumb = {static_cast<float>(x) + indent, static_cast<float>(thumbStart) + indent,
                 static_cast<float>(width) - 2.0f * indent, static_cast<float>(thumbSize) - 2.0f * indent};
    else
        thumb = {static_cast<float>(thumbStart) + indent, static_cast<float>(y) + indent,
                 static_cast<float>(thumbSize) - 2.0f * indent, static_cast<float>(height) - 2.0f * indent};

    juce::Path path;
    path.addRoundedRectangle(thumb, 0.5f * juce::jmin(thumb.getWidth(), thumb.getHeight()));
    // JUCE's track colour id serves here as the highlighted thumb colour, for hover and drag; the
    // track itself uses the background id above.
    g.setColour(bar.findColour(isMouseOver || isMouseDown ? juce::ScrollBar::trackColourId
                                                          : juce::ScrollBar::thumbColourId));
    g.fillPath(path);
    // The outline adds half a pixel on each side, so the pill looks one pixel thicker than the
    // thumb rectangle.
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

// Shared by toggle buttons and any other caller of JUCE's tick box. The design is scaled first and
// then moved: with x 4, y 3 and a size of 18 by 18, the scale is 2 and the box lands at (4, 7), 12
// pixels square. Hover and press change nothing.
void LookAndFeelBase::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                  bool ticked, bool isEnabled, bool, bool) {
    // Drawn in a 9 x 9 design space.
    const auto toBox = juce::AffineTransform::scale(w / 9.0f, h / 9.0f).translated(x, y);
    juce::Path box;
    box.addRoundedRectangle(0.0f, 2.0f, 6.0f, 6.0f, 1.0f);

    if (!ticked) {
        g.setColour(juce::Colours::black);
        // The transform is applied to the path's points, not to the stroke, so the outline stays
        // one pixel thick at whatever size the box is drawn. The same holds for the tick's 1.5
        // below.
        g.strokePath(box, juce::PathStrokeType(1.0f), toBox);
        return;
    }
    g.setColour(findColour(colour_ids::tickBoxFill));
    g.fillPath(box, toBox);

    // The tick's points lie inside the 6 by 6 box and are drawn after its fill, which would
    // otherwise cover them.
    juce::Path tick;
    tick.startNewSubPath(1.0f, 5.0f);
    tick.lineTo(2.5f, 6.5f);
    tick.lineTo(5.0f, 3.5f);
    g.setColour(isEnabled ? findColour(colour_ids::tickMark) : juce::Colour(0xff555555));
    g.strokePath(tick, juce::PathStrokeType(1.5f), toBox);
}

// The caller's colour is used as it comes, and hover and press do not alter it here. A corner
// radius of 0 keeps the corners square.
void LookAndFeelBase::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                           bool, bool) {
    g.setColour(background);
    g.fillRoundedRectangle(button.getLocalBounds().toFloat(), 0.0f);
}

// Lays out the tick box on the left and the caption after it. A button 24 high gets a tick size of
// 20 at y 2, a 14.4 high font and text from x 25; from a height of 29 the font stays at 17.
void LookAndFeelBase::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver,
                                       bool isButtonDown) {
    const int height = button.getHeight();
    const int tickSize = juce::jmin(20, height - 4);
    drawTickBox(g, button, 4.0f, static_cast<float>(height - tickSize) / 2.0f, static_cast<float>(tickSize),
                static_cast<float>(tickSize), button.getToggleState(), button.isEnabled(), isMouseOver,
                isButtonDown);

    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(juce::jmin(17.0f, 0.6f * static_cast<float>(height)));
    // This has to come after setColour, which would put the opacity back to that of the colour.
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    const int textX = tickSize + 5;
    g.drawFittedText(button.getButtonText(), textX, 4, button.getWidth() - textX - 2, height - 8,
                     juce::Justification::centredLeft, 10);
}

// Draws only the background and the caption; the hover and press flags are unused. The background
// and text ids follow the toggle state.
void LookAndFeelBase::drawDrawableButton(juce::Graphics& g, juce::DrawableButton& button, bool, bool) {
    const bool on = button.getToggleState();
    g.fillAll(button.findColour(on ? juce::DrawableButton::backgroundOnColourId
                                   : juce::DrawableButton::backgroundColourId));

    // Only the image-above-label style has a caption. The height of 0 for the other styles leads
    // to the return below, as does a button under 4 pixels high, where 0.3 times the height is
    // less than 1.
    const float textHeight = button.getStyle() == juce::DrawableButton::ImageAboveTextLabel
                                 ? juce::jmin(14.0f, 0.3f * static_cast<float>(button.getHeight()))
                                 : 0.0f;
    if (textHeight < 1.0f)
        return;

    g.setFont(juce::Font(textHeight, juce::Font::bold));
    g.setColour(button.findColour(on ? juce::DrawableButton::textColourOnId : juce::DrawableButton::textColourId)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.4f));
    const int h = static_cast<int>(textHeight);
    // The caption sits on the bottom edge with one pixel to spare: in a button 40 high the text is
    // 12 high and starts at y 27.
    g.drawFittedText(button.getButtonText(), 2, button.getHeight() - h - 1, button.getWidth() - 4, h,
                     juce::Justification::centred, 1);
}

// A disabled editor has no outline at all, and a read-only one keeps the plain outline even with
// the focus. Passing true also counts focus held by a child of the editor.
void LookAndFeelBase::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) {
    if (!editor.isEnabled())
        return;
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
}

void LookAndFeelBase::drawPopupMenuBackground(juce::Graphics& g, int width, int height) {
    g.fillAll(findColour(colour_ids::popupMenuBackground));
    g.setColour(findColour(colour_ids::popupMenuBorder));
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 1.0f);
}

// Draws one menu row from back to front. The colour and font set along the way stay in the
// graphics context and are what the tick, the submenu arrow and the texts are drawn with, so they
// must be set before those steps.
void LookAndFeelBase::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutText,
                                        const juce::Drawable* icon, const juce::Colour* textColour) {
    if (isSeparator) {
        drawPopupMenuSeparator(g, area, juce::Colour(0x66ffffff));
        return;
    }

    auto r = area.reduced(1);
    if (isHighlighted) {
        g.setColour(findColour(colour_ids::popupMenuHighlight));
        g.fillRect(r);
        g.setColour(findColour(colour_ids::popupMenuHighlightedText));
    } else {
        g.setColour(textColour != nullptr ? *textColour : findColour(colour_ids::popupMenuText));
    }
    // Tested last so that the inactive colour wins over both the highlighted text colour and the
    // item's own colour. An inactive row that is highlighted still keeps its highlight fill.
    if (!isActive)
        g.setColour(findColour(colour_ids::popupMenuInactiveText));
    usePopupMenuFont(g, area);

    // The square column is cut off even when there is neither icon nor tick, which keeps the texts
    // of all rows aligned. A row 24 high leaves r 22 high, so the column is 22 wide and the icon
    // area 14 by 14.
    const auto iconArea = r.removeFromLeft(r.getHeight()).reduced(4).toFloat();
    if (icon != nullptr) {
        // An icon takes the place of the tick, so a ticked item with an icon shows the icon alone.
        // Small icons are not enlarged.
        icon->drawWithin(g, iconArea,
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    } else if (isTicked) {
        const auto tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea, true));
    }

    drawPopupMenuItemText(g, r, text, shortcutText, hasSubMenu);
}

// The two one-pixel lines meet at the middle of the area: in an area 10 high, 4 rows are skipped,
// the dark line takes row 4 and the lower line row 5.
void LookAndFeelBase::drawPopupMenuSeparator(juce::Graphics& g, const juce::Rectangle<int>& area,
                                             juce::Colour lowerLine) {
    auto r = area.reduced(5, 0);
    r.removeFromTop(r.getHeight() / 2 - 1);
    g.setColour(juce::Colour(0x33000000));
    g.fillRect(r.removeFromTop(1));
    g.setColour(lowerLine);
    g.fillRect(r.removeFromTop(1));
}

// The font is only ever made smaller. A row 26 high allows a height of 20; a menu font of 17 is
// left as it is.
void LookAndFeelBase::usePopupMenuFont(juce::Graphics& g, const juce::Rectangle<int>& area) {
    auto font = getPopupMenuFont();
    const float maxFontHeight = static_cast<float>(area.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);
    g.setFont(font);
}

// r is a copy, so the strips cut off here do not affect the caller. The arrow's strip goes first,
// which keeps both texts to the left of it. With an ascent of 15 the arrow is 9 high and about 5
// wide, in a strip 9 wide.
void LookAndFeelBase::drawPopupMenuItemText(juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text,
                                            const juce::String& shortcutText, bool hasSubMenu) {
    if (hasSubMenu) {
        const float arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const auto x = static_cast<float>(r.removeFromRight(static_cast<int>(arrowHeight)).getX());
        const auto middle = static_cast<float>(r.getCentreY());
        juce::Path arrow;
        arrow.addTriangle(x, middle - arrowHeight * 0.5f, x, middle + arrowHeight * 0.5f, x + arrowHeight * 0.6f,
                          middle);
        g.fillPath(arrow);
    }

    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    // The shortcut shares the text's rectangle and is aligned to its other end, stopping 8 pixels
    // (3 and 5) short of the right edge or the arrow's strip.
    if (shortcutText.isNotEmpty()) {
        r.removeFromRight(5);
        g.drawText(shortcutText, r, juce::Justification::centredRight, true);
    }
}

// No extra window flags, so a menu does not ask the system for a drop shadow.
int LookAndFeelBase::getMenuWindowFlags() { return 0; }

namespace {

// In the focus colour of the control's skin as it is drawn: a skin chosen while the control keeps
// the keys (the skin button's menu) draws the ring again in its own colour.
class FocusRing : public juce::FocusOutline::OutlineWindowProperties {
public:
    explicit FocusRing(juce::Component& control) : marked(&control) {}

    // The ring is drawn in the control's parent: where the parent leaves no room round the control
    // it runs over the control's own edge rather than being cut off.
    juce::Rectangle<int> getOutlineBounds(juce::Component& control) override {
        // Both rectangles are in screen coordinates, which makes them comparable. A control of 80
        // by 24 at (100, 100) gives a ring window of 86 by 30 at (97, 97), then clipped to the
        // parent.
        const auto ring = control.getScreenBounds().expanded(LookAndFeelBase::focusMarkGap);
        const auto* parent = control.getParentComponent();
        return parent != nullptr ? ring.getIntersection(parent->getScreenBounds()) : ring;
    }
    void drawOutline(juce::Graphics& g, int width, int height) override {
        // The pointer becomes null when the control is destroyed, and a late paint then draws
        // nothing.
        if (marked == nullptr)
            return;
        g.setColour(marked->findColour(colour_ids::focusMark));
        g.drawRoundedRectangle(juce::Rectangle<float>(static_cast<float>(width), static_cast<float>(height)).reduced(1.0f),
                               3.0f, 2.0f);
    }

private:
    const juce::Component::SafePointer<juce::Component> marked;
};

}  // namespace

// The outline owns the ring's properties, and the caller owns the outline.
std::unique_ptr<juce::FocusOutline> LookAndFeelBase::createFocusOutlineForComponent(juce::Component& control) {
    return std::make_unique<juce::FocusOutline>(std::make_unique<FocusRing>(control));
}

// The first focus test accepts the box or a child of it, the second the box alone; together they
// are true only when a child has the keys. A box that holds the focus itself therefore gives
// false.
bool LookAndFeelBase::editsWithin(const juce::ComboBox& box) {
    return box.isEnabled() && box.hasKeyboardFocus(true) && !box.hasKeyboardFocus(false);
}

void LookAndFeelBase::drawComboBox(juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                   int buttonW, int buttonH, juce::ComboBox& box) {
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));

    if (editsWithin(box)) {
        g.setColour(box.findColour(colour_ids::focusMark));
        g.drawRect(0, 0, width, height, 2);
    } else {
        g.setColour(box.findColour(juce::ComboBox::outlineColourId));
        g.drawRect(0, 0, width, height, 1);
    }

    const auto bx = static_cast<float>(buttonX), by = static_cast<float>(buttonY);
    const auto bw = static_cast<float>(buttonW), bh = static_cast<float>(buttonH);
    juce::Path arrow;
    // A triangle pointing down in the button area. For an area of 20 by 20 at (100, 0) its tip is
    // at (110, 15) and its upper corners at (106, 11) and (114, 11).
    arrow.addTriangle(bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw,
                      by + 0.55f * bh);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath(arrow);
}

juce::Font LookAndFeelBase::getComboBoxFont(juce::ComboBox& box) {
    return juce::Font(0.7f * static_cast<float>(box.getHeight()));
}

// The left border's width is used for all four sides.
void LookAndFeelBase::drawResizableWindowBorder(juce::Graphics& g, int, int, const juce::BorderSize<int>& border,
                                                juce::ResizableWindow& window) {
    g.setColour(findColour(colour_ids::windowBorder));
    g.drawRect(window.getLocalBounds(), border.getLeft());
}

// Draws the background, then icon and title as one group. JUCE's icon argument is ignored in
// favour of the embedded picture for the current style index.
void LookAndFeelBase::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                 int titleSpaceX, int titleSpaceW, const juce::Image*,
                                                 bool drawTitleTextOnLeft) {
    if (w * h == 0)
        return;
    g.fillAll(findColour(colour_ids::windowTitleBackground));

    const juce::Font font(20.0f);
    int textW = font.getStringWidth(window.getName());

    const auto icon = skin_images::embedded(getStyleIndex(), skin_images::programIconId);
    int iconW = 0, iconH = 0;
    if (icon.isValid()) {
        iconH = static_cast<int>(font.getHeight());
        // The width keeps the picture's proportions at the font's height, plus 4 pixels: a 32 by
        // 32 picture gives 20 high and 24 wide. Without a valid picture both sizes stay 0 and the
        // division is not reached.
        iconW = icon.getWidth() * iconH / icon.getHeight() + 4;
    }

    textW = juce::jmin(titleSpaceW, textW + iconW);
    // The group is centred on the whole bar, not on the free space, and then pushed left if it
    // would run into the space's right end. With w 400, a group of 124 and a title space of 200
    // from x 4, the centred start of 138 would end at 262, past 204, so it moves to 80.
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax(titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (icon.isValid()) {
        // The fading for an inactive window touches the icon only, because setting the title's
        // colour afterwards replaces this opacity.
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred);
        textX += iconW;
        textW -= iconW;
    }

    g.setColour(findColour(colour_ids::windowTitleText));
    g.setFont(font);
    g.drawText(window.getName(), textX + 2, 0, textW, h, juce::Justification::centredLeft, true);
}

// JUCE's document window takes ownership of the returned button. The image folder is the one set
// at the moment of the call, so a skin must set it before its windows create their buttons.
juce::Button* LookAndFeelBase::createDocumentWindowButton(int buttonType) {
    return new LookAndFeelBase_DocumentWindowButton({}, getResourceFolder(), buttonType);
}

// Places square buttons from the outer edge inwards, starting with the close button. On the right
// of a bar 300 wide and 30 high from x 0, close is at 270, maximise at 240 and minimise at 210; on
// the left the order is close, minimise, maximise at 0, 30 and 60.
void LookAndFeelBase::positionDocumentWindowButtons(juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                    int titleBarW, int titleBarH, juce::Button* minimiseButton,
                                                    juce::Button* maximiseButton, juce::Button* closeButton,
                                                    bool positionTitleBarButtonsOnLeft) {
    const int side = titleBarH;
    int x = positionTitleBarButtonsOnLeft ? titleBarX : titleBarX + titleBarW - side;
    const int step = positionTitleBarButtonsOnLeft ? side : -side;
    const auto place = [&](juce::Button* button) {
        // A window may lack a button; x then stays put, so the next button closes the gap.
        if (button == nullptr)
            return;
        button->setBounds(x, titleBarY, side, side);
        x += step;
    };

    place(closeButton);
    if (positionTitleBarButtonsOnLeft) {
        place(minimiseButton);
        place(maximiseButton);
    } else {
        place(maximiseButton);
        place(minimiseButton);
    }
}

int LookAndFeelBase::getTabButtonBestWidth(juce::TabBarButton& button, int tabDepth) {
    int width = juce::Font(0.8f * static_cast<float>(tabDepth)).getStringWidth(button.getButtonText().trim()) +
                2 * getTabButtonOverlap(tabDepth);
    // The width here is the length along the bar, which for a vertical bar is the extra
    // component's height.
    if (auto* extra = button.getExtraComponent())
        width += button.getTabbedButtonBar().isVertical() ? extra->getHeight() : extra->getWidth();
    // Keeps a tab between 2 and 8 times its depth: for a depth of 30, from 60 to 240 pixels.
    return juce::jlimit(2 * tabDepth, 8 * tabDepth, width);
}

// Draws just a line along the bottom edge; the area above it is left unpainted here.
void LookAndFeelBase::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) {
    g.setColour(findColour(colour_ids::tableHeaderLine));
    g.fillRect(0, header.getHeight() - 1, header.getWidth(), 1);
}

// Draws the sort arrow beside the title, then the title itself. The arrow's position depends on
// the justification, as it has to follow where the text ends.
void LookAndFeelBase::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent&,
                                            const juce::String& columnName, int, int width, int height,
                                            bool isMouseOver, bool isMouseDown, int columnFlags) {
    g.setColour(findColour(isMouseOver || isMouseDown ? colour_ids::tableHeaderActiveTitle
                                                      : colour_ids::tableHeaderTitle));
    const juce::Font font(18.0f);
    g.setFont(font);
    const int textWidth = font.getStringWidth(columnName);
    const auto justification = justificationOfTitle(columnName);
    const int flags = justification.getFlags();

    const bool sorted = (columnFlags & (juce::TableHeaderComponent::sortedForwards |
                                        juce::TableHeaderComponent::sortedBackwards)) != 0;
    const bool centredRight = flags == juce::Justification::centredRight;
    if (sorted) {
        // The colour stays set for the title too, so a sorted column's title is shown in the
        // active colour without the mouse over it.
        g.setColour(findColour(colour_ids::tableHeaderActiveTitle));
        constexpr int arrowHeight = 12;
        // The fallback for a justification that matches no case below. For a column 120 wide with
        // a title 60 wide, a centred title puts the arrow at 97, a left one at 75 and a right one
        // at 109.
        int x = 36;
        if ((flags & juce::Justification::horizontallyCentred) != 0 &&
            (flags & juce::Justification::verticallyCentred) != 0)
            x = width - (width - textWidth) / 2 + 7;
        else if (flags == juce::Justification::centredLeft)
            x = 8 + textWidth + 7;
        else if (centredRight)
            x = width - 11;
        const int top = (height - arrowHeight) / 2;

        // The line runs upwards and the arrow head is at its end, so an ascending sort points up;
        // any other sort reverses it to point down.
        juce::Line<float> line(static_cast<float>(x), static_cast<float>(top + arrowHeight), static_cast<float>(x),
                               static_cast<float>(top));
        if ((columnFlags & juce::TableHeaderComponent::sortedForwards) == 0)
            line = line.reversed();
        juce::Path arrow;
        arrow.addArrow(line, 1.0f, 8.0f, 5.0f);
        g.fillPath(arrow);
    }

    auto textArea = juce::Rectangle<int>(0, 0, width - 1, height - 1).reduced(8, 0);
    // Makes room for the arrow at the right edge: in a column 120 wide the text ends at 100, while
    // the arrow's head, 8 wide around 109, covers 105 to 113.
    if (sorted && centredRight)
        textArea.removeFromRight(11);
    g.drawFittedText(columnName, textArea, justification, 1);
}

void LookAndFeelBase::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                      double progress, const juce::String& text) {
    drawFlatProgressBar(g, bar, width, height, progress, text, bar.findColour(juce::ProgressBar::foregroundColourId),
                        juce::Font(18.0f, juce::Font::bold));
}

void LookAndFeelBase::drawFlatProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                          double progress, const juce::String& text, juce::Colour fill,
                                          const juce::Font& font) {
    // JUCE treats a value outside this range as progress of unknown extent. The base class is
    // named explicitly because a virtual call would come back to drawProgressBar and recurse
    // without end.
    if (progress < 0.0 || progress >= 1.0) {
        LookAndFeel_V2::drawProgressBar(g, bar, width, height, progress, text);
        return;
    }
    // The whole bar is filled first and the done part painted over it: at 0.25 of a width of 200
    // the darker part is 50 pixels wide.
    g.fillAll(fill);
    g.setColour(fill.darker(0.4f));
    g.fillRect(0, 0, juce::roundToInt(width * progress), height);

    if (text.isNotEmpty()) {
        g.setColour(findColour(colour_ids::progressBarText));
        g.setFont(font);
        g.drawText(text, 0, 0, width, height, juce::Justification::centred, false);
    }
}

// JUCE asks its default look-and-feel for a font's face, so the mapping takes effect for text once
// an instance of this class is that default. A null answer means the name is not mapped, and JUCE
// resolves it.
juce::Typeface::Ptr LookAndFeelBase::getTypefaceForFont(const juce::Font& font) {
    if (auto face = fonts::mappedTypefaceFor(font))
        return face;
    return LookAndFeel_V3::getTypefaceForFont(font);
}
