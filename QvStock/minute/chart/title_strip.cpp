/*
 * Draws the legend and the buttons that share the chart's title row and settles which of them gets
 * the room. The legend measures its own text and calls onNeededWidthChanged when the result
 * changes; the owner hands that width to giveWay, which hides buttons by group, and then sizes the
 * button strip by getShownWidth. Clicks are told apart by the button's name and go to the
 * listener. The watch-list state is kept nowhere but in that button's caption, which
 * setInWatchList writes and buttonClicked reads back.
 */
#include "minute/chart/title_strip.h"

#include <cmath>
#include <utility>

#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"
#include "look/widgets/title_row_room.h"

namespace {

// Component names, not captions: getButton finds the buttons by them and buttonClicked branches on
// them, so they must differ from each other.
const char* const addDayName = "jia";
const char* const removeDayName = "jian";
const char* const overlayName = "diejia";

constexpr float legendFontHeight = 15.0f;
// The legend is laid out at least this wide: long legends are clipped, never wrapped.
constexpr float legendLayoutWidth = 1000.0f;

juce::Font legendFont() { return juce::Font("Microsoft YaHei", legendFontHeight, juce::Font::plain); }

// The width the text takes on one line.
float widthOf(const juce::AttributedString& text) {
    juce::TextLayout layout;
    layout.createLayout(text, legendLayoutWidth);
    // The text is set from the left, so the line's right end is its width; a layout without lines
    // counts as 0.
    return layout.getNumLines() > 0 ? layout.getLine(0).getLineBoundsX().getEnd() : 0.0f;
}

// Widths of the watch-list button, 叠加, "-" and "+", right to left; each overlaps its right-hand
// neighbour by one column.
constexpr int watchWidth = 55;
constexpr int overlayWidth = 40;
constexpr int dayButtonWidth = 30;

}  // namespace

M_Title_Legend::M_Title_Legend() {
    nameLabel.setFont(juce::Font(17.0f, juce::Font::plain));
    nameLabel.setJustificationType(juce::Justification::centredRight);
    nameLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(nameLabel);
    setInterceptsMouseClicks(false, false);
    // Called by hand to give the name its colour from the start.
    lookAndFeelChanged();
}

M_Title_Legend::~M_Title_Legend() = default;

void M_Title_Legend::setSecurityName(const juce::String& name) {
    nameLabel.setText(name, juce::dontSendNotification);
    // The strip's own size has not changed, but the label's width follows the name, so it is laid
    // out by hand.
    resized();
    noteNeededWidth();
}

void M_Title_Legend::setItems(const std::vector<LegendItem>& newItems) {
    items = newItems;
    repaint();
    noteNeededWidth();
}

int M_Title_Legend::getNeededWidth() const {
    // Passing the item count as the number of pairs takes in all of them, as legendText stops at
    // the last item. Rounding up keeps the last pair from being dropped at exactly this width:
    // 240.2 becomes 241. The 15 must match the one in resized.
    const int text = static_cast<int>(std::ceil(widthOf(legendText(items.size()))));
    return nameLabel.getFont().getStringWidth(nameLabel.getText()) + 15 + text;
}

void M_Title_Legend::noteNeededWidth() {
    const int needed = getNeededWidth();
    if (needed == lastNeededWidth)
        return;
    // Stored before the callback, so that a call coming back here with the same width ends at
    // once.
    lastNeededWidth = needed;
    if (onNeededWidthChanged)
        onNeededWidthChanged();
}

void M_Title_Legend::paint(juce::Graphics& g) {
    auto area = getLocalBounds().toFloat();
    area.removeFromLeft(static_cast<float>(nameLabel.getWidth()));
    area.setWidth(legendLayoutWidth);
    legendText(pairsShown()).draw(g, area);
}

std::size_t M_Title_Legend::pairsShown() const {
    // A number cut at the row's end would read as another number; the chart's caption is cut at
    // worst.
    const auto room = static_cast<float>(getWidth() - nameLabel.getWidth());
    // An odd last item counts as a pair of its own: 5 items make 3 pairs. Pairs are then dropped
    // from the end; at 0 the chart's caption still shows.
    auto pairs = (items.size() + 1) / 2;
    while (pairs > 0 && widthOf(legendText(pairs)) > room)
        --pairs;
    return pairs;
}

juce::AttributedString M_Title_Legend::legendText(std::size_t pairs) const {
    const auto font = legendFont();
    juce::AttributedString text;
    text.setJustification(juce::Justification::centredLeft);
    text.setWordWrap(juce::AttributedString::none);
    auto colour = findColour(colour_ids::minuteLegendCaption);
    text.append(utf8(" 分时走势"), font, colour);
    // Items at even places are captions and the ones after them their values, so i steps by two; 2
    // pairs take items 0 to 3.
    for (std::size_t i = 0; i < items.size() && i < 2 * pairs; i += 2) {
        text.append("   ", font, colour);
        colour = findColour(items[i].colourId);
        text.append(items[i].text, font, colour);
        if (i + 1 < items.size()) {
            colour = findColour(items[i + 1].colourId);
            text.append(items[i + 1].text, font, colour);
        }
    }
    return text;
}

void M_Title_Legend::resized() {
    if (!nameLabel.isVisible())
        return;
    const int width = nameLabel.getFont().getStringWidth(nameLabel.getText()) + 15;
    nameLabel.setBounds(0, 0, width, getHeight());
}

void M_Title_Legend::lookAndFeelChanged() {
    // Only the label stores a colour; legendText looks its colours up each time it builds the
    // text.
    nameLabel.setColour(juce::Label::textColourId, findColour(colour_ids::minuteLegendName));
}

M_Title_Button::M_Title_Button() {
    const std::pair<const char*, const char*> made[] = {
        {addDayName, "+"}, {removeDayName, "-"}, {overlayName, "叠加"}, {titleButton::watchListName, "加自选"}};
    for (const auto& [name, caption] : made) {
        auto* button = buttons.add(new titleButton(name));
        button->setText(utf8(caption));
        button->setWantsKeyboardFocus(false);
        button->addListener(this);
        addAndMakeVisible(button);
    }
    // After the buttons are made, since resized looks them up by name and uses them without a null
    // check.
    setSize(stripWidth, stripHeight);
}

M_Title_Button::~M_Title_Button() = default;

titleButton* M_Title_Button::getButton(const juce::String& name) const {
    for (auto* button : buttons)
        if (button->getName() == name)
            return button;
    return nullptr;
}

void M_Title_Button::setInWatchList(bool inList) {
    getButton(titleButton::watchListName)->setText(utf8(inList ? "删自选" : "加自选"));
}

void M_Title_Button::giveWay(int rowWidth, int legendWidth) {
    // The groups stand in the order they hide, and the last count goes in with them. A result of 1
    // hides 叠加, 2 the day buttons as well; no count hides the watch-list button.
    hiddenCount = title_row_room::hiddenCount(rowWidth, legendWidth,
                                              {overlayWidth, 2 * dayButtonWidth, 1 + watchWidth}, hiddenCount);
    getButton(overlayName)->setVisible(hiddenCount < 1);
    getButton(removeDayName)->setVisible(hiddenCount < 2);
    getButton(addDayName)->setVisible(hiddenCount < 2);
    // The set of visible buttons can change while the strip's bounds do not, so the layout is run
    // by hand.
    resized();
}

// All buttons take 1 + 55 + 40 + 60 = 156, which is stripWidth; without 叠加 it is 116, and the
// watch-list button alone takes 56.
int M_Title_Button::getShownWidth() const {
    int width = 1 + watchWidth;
    if (getButton(overlayName)->isVisible())
        width += overlayWidth;
    if (getButton(addDayName)->isVisible())
        width += 2 * dayButtonWidth;
    return width;
}

void M_Title_Button::resized() {
    auto r = getLocalBounds();
    r.removeFromRight(1);
    getButton(titleButton::watchListName)->setBounds(r.removeFromRight(watchWidth));
    // Each visible button moves one column further right than the one before, to overlap its
    // neighbour. At 156 wide the watch-list button starts at 100, 叠加 covers 61 to 101, "-" 32 to
    // 62 and "+" 3 to 33, ends excluded. Hidden buttons take neither room nor shift.
    int shift = 1;
    for (const auto& [name, width] : {std::pair<const char*, int>{overlayName, overlayWidth},
                                      {removeDayName, dayButtonWidth}, {addDayName, dayButtonWidth}}) {
        auto* button = getButton(name);
        if (button->isVisible())
            button->setBounds(r.removeFromRight(width).translated(shift++, 0));
    }
}

void M_Title_Button::buttonClicked(juce::Button* clicked) {
    const auto name = clicked->getName();
    if (name == addDayName) {
        if (listener != nullptr)
            listener->addDay();
    } else if (name == removeDayName) {
        if (listener != nullptr)
            listener->removeDay();
    } else if (name == overlayName) {
        showOverlayMenu(*clicked);
    } else if (name == titleButton::watchListName) {
        auto* button = getButton(name);
        // The caption follows what the watch list answers, through setInWatchList.
        const bool adding = button->getText() == utf8("加自选");
        // A caption that is neither of the two asks for nothing.
        if (!adding && button->getText() != utf8("删自选"))
            return;
        // With no listener to answer, the button switches its own caption.
        if (listener != nullptr)
            listener->setWatchListed(adding);
        else
            setInWatchList(adding);
    }
}

void M_Title_Button::showOverlayMenu(juce::Button& button) {
    juce::PopupMenu menu;
    menu.addItem(chooseOverlayId, utf8("叠加指定品种"));
    if (listener != nullptr)
        listener->fillOverlayMenu(menu);
    const auto screen = button.getScreenBounds();
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea({screen.getX() + 20, screen.getBottom(), 0, 0})
                             .withStandardItemHeight(24);
    // The menu returns at once and its result comes later, when the strip may be gone; the safe
    // pointer is then null.
    juce::Component::SafePointer<M_Title_Button> self(this);
    menu.showMenuAsync(options, [self](int result) {
        if (self != nullptr)
            self->handleOverlayMenuResult(result);
    });
}

void M_Title_Button::handleOverlayMenuResult(int result) {
    if (listener == nullptr)
        return;
    // Ids 700 to 799 remove an overlay, the last two digits being its number: 702 removes 2. The
    // ids that fillOverlayMenu adds must stay in that range to have an effect; 0 matches neither
    // branch.
    if (result == chooseOverlayId)
        listener->chooseOverlaySecurity();
    else if (result / 100 == removeOverlayBase / 100)
        listener->removeOverlay(result % 100);
}
