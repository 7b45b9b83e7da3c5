/*
 * Draws one page tab and sizes it to its content. The title and close buttons are children whose
 * clicks and mouse states come back to this class as their listener; clicks go on to the row,
 * mouse states only change the look. Anything that alters the title's width ends in resized, which
 * places both buttons and sets the tab's own width, so the row reads getWidth afterwards instead
 * of choosing it. updateLook applies the colours, font and close picture for the current selected
 * state.
 */
#include "frame/tabs/page_tab.h"

#include <vector>

#include "look/images/skin_image_mgr.h"
#include "look/skin/colour_ids.h"

namespace {

constexpr int closeImageListId = 33;
constexpr int closeGap = 5;
constexpr float titleFontHeight = 19.0f;

}  // namespace

ButtonWithCloseComponent::ButtonWithCloseComponent(Listener* listener_, const PageEntry& entry_)
    : entry(entry_), listener(listener_) {
    const auto title = listener != nullptr ? listener->getTabTitle(entry) : juce::String(" ");
    titleButton = std::make_unique<CHvButton>(title, 0);
    addAndMakeVisible(*titleButton);
    titleButton->addListener(this);
    // The title button gets no background of its own, so the fill drawn by paint shows through
    // behind the text.
    for (const int id : {colour_ids::buttonBackground, colour_ids::buttonBackgroundOver, colour_ids::buttonBackgroundOn})
        titleButton->setColour(id, juce::Colours::transparentBlack);
    titleButton->setFont(juce::Font(titleFontHeight, juce::Font::plain));

    if (!CPageMgr::isHomePage(entry.name)) {
        closeButton = std::make_unique<juce::ImageButton>();
        addAndMakeVisible(*closeButton);
        closeButton->addListener(this);
    }

    // Comes after the close button is made, so updateLook can give it its picture, and before
    // setSize, whose resized needs the picture's width. The 100 is only a start; resized replaces
    // it with the width the content needs.
    lookAndFeelChanged();
    setSize(100, defaultHeight);
}

ButtonWithCloseComponent::~ButtonWithCloseComponent() = default;

void ButtonWithCloseComponent::setSelected(bool shouldBeSelected) {
    selected = shouldBeSelected;
    if (selected && (entry.kind == CPageMgr::webPage || entry.kind == CPageMgr::securityPage) &&
        listener != nullptr)
        titleButton->setButtonText(listener->getTabTitle(entry));
    // The title may have changed just above, so the look is followed by a new fit; the row still
    // has to lay out the neighbours.
    updateLook();
    resized();
}

void ButtonWithCloseComponent::setTitle(const juce::String& text) {
    titleButton->setButtonText(text);
    resized();
}

void ButtonWithCloseComponent::setTitleLimit(int width) {
    if (titleLimit == width)
        return;
    titleLimit = width;
    resized();
}

int ButtonWithCloseComponent::titleTextWidth() const {
    // Measured in the selected tab's bold face, so selecting a tab does not move its neighbours.
    const auto font = juce::Font(titleFontHeight, juce::Font::bold);
    return font.getStringWidth(titleButton->getButtonText()) + titlePadding;
}

// Measured from the unselected picture in both states, so selecting a tab does not change its
// width.
int ButtonWithCloseComponent::closeWidth() const {
    return closeButton != nullptr ? closeImage.getWidth() + closeGap : 0;
}

// Must give the same width that resized takes for the same limit, because the row adds up these
// figures before the tabs are resized. With a title of 120, a limit of 64 and a picture 16 wide,
// both come to 64 + 16 + 5 = 85.
int ButtonWithCloseComponent::getWidthForTitle(int limit) const {
    const int title = titleTextWidth();
    return (limit > 0 ? juce::jmin(title, limit) : title) + closeWidth();
}

void ButtonWithCloseComponent::resized() {
    const int title = titleLimit > 0 ? juce::jmin(titleTextWidth(), titleLimit) : titleTextWidth();
    titleButton->setBounds(0, 0, title, getHeight());

    int right = titleButton->getRight();
    if (closeButton != nullptr) {
        const int side = closeImage.getWidth();
        // Centres the picture in the height: 16 in a tab of 24 starts at 4. A picture as high as
        // the tab or higher starts at the top.
        const int top = side < getHeight() ? (getHeight() - side) / 2 : 0;
        closeButton->setBounds(titleButton->getRight(), top, side, side);
        right = closeButton->getRight() + closeGap;
    }
    // setSize calls resized again; the second pass finds the width already right and stops there.
    if (getWidth() != right)
        setSize(right, getHeight());
}

void ButtonWithCloseComponent::paint(juce::Graphics& g) {
    const int fill = selected ? colour_ids::pageTabSelected
                              : (mouseOver ? colour_ids::pageTabBackgroundOver : colour_ids::pageTabBackground);
    g.fillAll(findColour(fill));
    g.setColour(findColour(colour_ids::componentBackground));
    // A one-pixel line at the right edge separates the tab from its neighbour.
    g.fillRect(getWidth() - 1, 0, 1, getHeight());
}

void ButtonWithCloseComponent::lookAndFeelChanged() {
    std::vector<juce::Image> images;
    // Both pictures are needed, plain and selected; if the lookup yields fewer than two, the ones
    // from before stay in use.
    if (CSkinImageMgr::getInstance()->getImages(closeImageListId, images) && images.size() >= 2) {
        closeImage = images[0];
        closeImageSelected = images[1];
    }
    updateLook();
}

void ButtonWithCloseComponent::updateLook() {
    // Both text colours are set in every state, so a tab that loses the selection under the
    // mouse keeps no colour of the selected state.
    if (selected) {
        const auto text = findColour(colour_ids::pageTabTextSelected);
        titleButton->setColour(colour_ids::buttonText, text);
        titleButton->setColour(colour_ids::buttonTextOver, text);
    } else {
        titleButton->setColour(colour_ids::buttonText, findColour(colour_ids::pageTabText));
        titleButton->setColour(colour_ids::buttonTextOver, findColour(colour_ids::pageTabTextOver));
    }
    titleButton->setFont(juce::Font(titleFontHeight, selected ? juce::Font::bold : juce::Font::plain));

    if (closeButton != nullptr) {
        const auto& picture = selected ? closeImageSelected : closeImage;
        // The first false keeps the bounds that resized gave the button. The empty over and down
        // images make JUCE draw the normal picture in those states too.
        closeButton->setImages(false, true, true, picture, 1.0f, juce::Colours::transparentBlack, {}, 1.0f,
                               juce::Colours::transparentBlack, {}, 1.0f, juce::Colours::transparentBlack);
    }
    titleButton->repaint();
    repaint();
}

void ButtonWithCloseComponent::buttonClicked(juce::Button* button) {
    if (listener == nullptr)
        return;
    // The listener may delete this tab: nothing may follow the report.
    if (button == titleButton.get()) {
        // A click on the title of the selected tab is dropped, as its page is already shown; the
        // close button reports in either state.
        if (!selected)
            listener->tabButtonClicked(this, true);
    } else if (button == closeButton.get()) {
        listener->tabButtonClicked(this, false);
    }
}

void ButtonWithCloseComponent::buttonStateChanged(juce::Button* button) {
    if (button != titleButton.get() && button != closeButton.get())
        return;
    // The buttons cover nearly the whole tab, so the hover fill follows their state; a pressed
    // button counts as hovered too.
    mouseOver = button->getState() != juce::Button::buttonNormal;
    updateLook();
}
