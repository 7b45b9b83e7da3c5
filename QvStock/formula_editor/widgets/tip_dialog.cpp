/*
 * Draws a message box by hand around one or two real button components. The constructor settles
 * the texts, the button captions and whether the second button shows, all from the kind. Painting
 * and button layout then work from the current size, so the box can be resized after construction.
 * A click ends the modal state of the top-level component, and that result is what showTipDialog
 * returns from the frame's modal run.
 */
#include "formula_editor/widgets/tip_dialog.h"

#include "look/images/stored_image.h"
#include "look/dialogs/common_dialog.h"
#include "look/text/utf8.h"

namespace {

juce::Image loadIcon(const char* relativePath) {
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(relativePath);
    return stored_image::load(file);
}

constexpr int kDetailHeight = 20;

}  // namespace

CTipDialog::CTipDialog(int kind_, const juce::String& headline_, const juce::String& detail_, bool highlight_,
                       const juce::String& highlightedPart_, const juce::String& suffix_)
    : kind(kind_),
      successImage(loadIcon("res/success.png")),
      failureImage(loadIcon("res/fail.png")),
      questionImage(loadIcon("res/warn.png")),
      headline(headline_),
      detail(detail_),
      highlight(highlight_),
      highlightedPart(highlightedPart_),
      suffix(suffix_) {
    // Both buttons are made for every kind, so the listener calls and getSecondButton can
    // dereference them without a check.
    firstButton = std::make_unique<CFormulaDrawButton>(juce::String(), CFormulaDrawButton::primary, 100, 30);
    secondButton = std::make_unique<CFormulaDrawButton>(juce::String(), CFormulaDrawButton::secondary, 100, 30);
    firstButton->addListener(this);
    secondButton->addListener(this);
    if (kind == offerAfterCreation) {
        headline = utf8(u8"新建成功");
        detail = utf8(u8"现在去添加指标？");
        // Makes paint take its one-run branch, so the highlighted part and the suffix given by the
        // caller are not drawn.
        highlight = false;
    }
    switch (kind) {
        case question:
            firstButton->setButtonText(utf8(u8"是"));
            secondButton->setButtonText(utf8(u8"否"));
            break;
        case offerAfterCreation:
            firstButton->setButtonText(utf8(u8"添 加"));
            secondButton->setButtonText(utf8(u8"取 消"));
            break;
        default:
            firstButton->setButtonText(utf8(u8"确 定"));
            break;
    }
    addAndMakeVisible(*firstButton);
    // A button that is not added stays invisible, as JUCE components start out, and resized reads
    // that to choose the one-button layout.
    if (kind == question || kind == offerAfterCreation)
        addAndMakeVisible(*secondButton);
}

CTipDialog::~CTipDialog() {
    firstButton->removeListener(this);
    secondButton->removeListener(this);
}

const juce::Image& CTipDialog::icon() const {
    return kind == failure ? failureImage : kind == question ? questionImage : successImage;
}

// Without an image the fixed size still reserves the icon's place, so the headline does not shift.
juce::Point<int> CTipDialog::iconSize() const {
    const auto& image = icon();
    if (image.isValid())
        return {image.getWidth(), image.getHeight()};
    return kind == question ? juce::Point<int>(36, 30) : juce::Point<int>(26, 26);
}

juce::Font CTipDialog::headlineFont(const juce::Font& base) const {
    if (kind == question)
        return base.withPointHeight(base.getHeightInPoints() + 2.0f);
    return base.withHeight(static_cast<float>(iconSize().y + 4));
}

// Centres icon, gap of 10 and headline as one group. At 360 x 200 with a 26 x 26 icon, a text 100
// wide and a detail, x0 is (360 - 100 - 10 - 26) / 2 = 112 and y0 is 100 - 26 - 20 = 54, so the
// area is {148, 54, 100, 26}. Without a detail y0 is 74.
juce::Rectangle<int> CTipDialog::getHeadlineArea() const {
    const auto size = iconSize();
    const int textWidth = juce::roundToInt(headlineFont(juce::Font()).getStringWidthFloat(headline));
    const int raise = detail.isNotEmpty() ? kDetailHeight : 0;
    const int x0 = (getWidth() - textWidth - 10 - size.x) / 2;
    const int y0 = getHeight() / 2 - size.y - raise;
    return {x0 + size.x + 10, y0, textWidth, size.y};
}

void CTipDialog::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    const juce::Font base;  // the font a fresh graphics context starts with
    const auto size = iconSize();
    const auto area = getHeadlineArea();
    // Steps back over the gap and the icon width, which undoes the offset getHeadlineArea added.
    if (icon().isValid())
        g.drawImageAt(icon(), area.getX() - 10 - size.x, area.getY());

    const juce::Colour headlineColour = kind == failure    ? juce::Colour(255, 45, 75)
                                        : kind == question ? juce::Colours::black
                                                           : juce::Colour(1, 213, 106);
    g.setColour(headlineColour);
    g.setFont(headlineFont(base));
    g.drawText(headline, area, juce::Justification::centred, true);

    const int y = area.getY() + size.y + 10;
    g.setColour(juce::Colours::black);
    const juce::Font detailFont =
        kind == offerAfterCreation ? base.withHeight(16.0f) : base.withPointHeight(base.getHeightInPoints() + 2.0f);
    g.setFont(detailFont);
    if (!highlight) {
        const int width = juce::roundToInt(detailFont.getStringWidthFloat(detail));
        g.drawText(detail, (getWidth() - width) / 2, y, width, kDetailHeight, juce::Justification::centredLeft, false);
        return;
    }
    // Widths are rounded run by run both here and in the drawing loop, so the runs meet exactly
    // and fill the centred total. An empty run takes no room.
    const juce::String runs[] = {detail, highlightedPart, suffix};
    int total = 0;
    for (const auto& run : runs)
        total += juce::roundToInt(detailFont.getStringWidthFloat(run));
    int x = (getWidth() - total) / 2;
    for (int i = 0; i < 3; ++i) {
        const int width = juce::roundToInt(detailFont.getStringWidthFloat(runs[i]));
        g.setColour(i == 1 ? juce::Colour(255, 144, 0) : juce::Colours::black);
        g.drawText(runs[i], x, y, width, kDetailHeight, juce::Justification::centredLeft, false);
        x += width;
    }
}

void CTipDialog::resized() {
    const int w = getWidth();
    const int h = getHeight();
    if (secondButton->isVisible()) {
        secondButton->setTopLeftPosition(w - secondButton->getWidth() - 10, h - secondButton->getHeight() - 10);
        // The first button takes over the second's size and stands 10 to its left: at width 360
        // with buttons 100 wide, the second starts at 250 and the first at 140.
        firstButton->setBounds(secondButton->getBounds().translated(-(secondButton->getWidth() + 10), 0));
    } else {
        firstButton->setTopLeftPosition(w - firstButton->getWidth() - 10, h - firstButton->getHeight() - 10);
    }
}

void CTipDialog::buttonClicked(juce::Button* button) {
    if (auto* top = getTopLevelComponent())
        top->exitModalState(button == firstButton.get() ? 1 : -1);
}

int showTipDialog(const juce::String& title, int kind, const juce::String& headline, const juce::String& detail,
                  bool highlight, const juce::String& highlightedPart, const juce::String& suffix) {
    // Declared before the frame, which holds a pointer to it, so it is destroyed after the frame.
    CTipDialog tip(kind, headline, detail, highlight, highlightedPart, suffix);
    tip.setSize(360, 200);
    CQvCommonDialog frame(title, &tip, juce::DocumentWindow::closeButton, true, false);
    // The title bar height is known once the frame exists; a bar of 30 leaves 170 for the content
    // and keeps the whole at 200.
    tip.setSize(360, 200 - frame.getTitleBarHeight());
    return frame.runModal();
}
