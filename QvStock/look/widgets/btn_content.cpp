/*
 * Turns a list of names into toggle tabs and sends clicks on them, or on the extra button, to one
 * owner as a text. The inner bar is its own listener in the base class: the base asks it for the
 * names and reports selections to it, and it passes those on to the listener kept in owner, here
 * the surrounding BtnContent. Replacing the names leaves every tab off, so setSelected() has to
 * follow setItems() for tabs to show as on. Skin colours are copied into the buttons and must be
 * copied again when the look-and-feel changes.
 */
#include "look/widgets/btn_content.h"

#include <algorithm>

#include "look/skin/colour_ids.h"

namespace {

constexpr float itemFontHeight = 18.0f;
constexpr int tabFittingHeight = 35;
// The extra button is never narrower than these, with and without its picture.
constexpr int extraWidthWithImage = 85;
constexpr int extraWidth = 80;

bool listed(const std::vector<juce::String>& names, const juce::String& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The base's setListener is named in full because the override only fills owner. Calling the
// override here would make the bar its own owner, and tabSelected() would then call itself without
// end.
subTabBarComponent::subTabBarComponent() : CTabBarComponent(nullptr) { CTabBarComponent::setListener(this); }

subTabBarComponent::~subTabBarComponent() = default;

// The colours are looked up on the bar and stored in the tab, where they take precedence over the
// tab's general button colours. The transparent frame leaves an outline only on tabs that are
// toggled on.
void subTabBarComponent::applyColours(CHvButton& tab) const {
    tab.setColour(colour_ids::buttonTextOn, findColour(colour_ids::subTabTextOn));
    tab.setColour(colour_ids::buttonTextOver, findColour(colour_ids::subTabTextOver));
    tab.setColour(colour_ids::buttonText, findColour(colour_ids::subTabText));
    tab.setColour(colour_ids::buttonFrameOn, findColour(colour_ids::subTabFrameOn));
    tab.setColour(colour_ids::buttonFrame, juce::Colours::transparentBlack);
    tab.setColour(colour_ids::buttonBackground, findColour(colour_ids::subTabBackground));
    tab.setColour(colour_ids::buttonBackgroundOver, findColour(colour_ids::subTabBackgroundOver));
    tab.setColour(colour_ids::buttonBackgroundOn, findColour(colour_ids::subTabBackgroundOn));
}

// No name is given as selected, since one name could not describe several tabs being on;
// setSelected() does that.
void subTabBarComponent::getTabNames(std::vector<juce::String>& names, juce::String& selectedName) {
    names = items;
    selectedName.clear();
}

// The names must be stored before reloadTabs(), because the bar reads them back through
// getTabNames().
void subTabBarComponent::setItems(const std::vector<juce::String>& names) {
    items = names;
    reloadTabs();
    for (auto* child : getTabs()) {
        auto* tab = dynamic_cast<CHvButton*>(child);
        if (tab == nullptr)
            continue;
        // Several tabs may be on at once.
        tab->setRadioGroupId(0);
        tab->setToggleState(false, juce::dontSendNotification);
        applyColours(*tab);
        tab->setFont(juce::Font(itemFontHeight, juce::Font::plain));
        // Fitting the width also sets the height to 35; the next call keeps the fitted width and
        // gives the tab the bar's height.
        tab->changeWidthToFitText(tabFittingHeight);
        tab->setSize(tab->getWidth(), getBarHeight());
    }
    // The tabs were resized after reloadTabs() made them, so the bar is laid out once more.
    resized();
}

// Compares the whole text exactly; of two tabs with the same text the first is returned.
juce::Button* subTabBarComponent::tabNamed(const juce::String& name) const {
    for (auto* child : getTabs())
        if (auto* tab = dynamic_cast<juce::Button*>(child); tab != nullptr && tab->getButtonText() == name)
            return tab;
    return nullptr;
}

// Works by text, so names without a tab are ignored, tabs with equal text switch together and an
// empty list turns every tab off.
void subTabBarComponent::setSelected(const std::vector<juce::String>& names) {
    for (auto* child : getTabs())
        if (auto* tab = dynamic_cast<juce::Button*>(child))
            tab->setToggleState(listed(names, tab->getButtonText()), juce::dontSendNotification);
}

// The font is set after the base has handled the click, so that the clicked tab ends up in the
// plain 18-point-high font whatever the base gave it. Buttons of the bar that are not tabs keep
// theirs.
void subTabBarComponent::buttonClicked(juce::Button* button) {
    CTabBarComponent::buttonClicked(button);
    if (auto* tab = dynamic_cast<CHvButton*>(button); tab != nullptr && getTabs().contains(tab))
        tab->setFont(juce::Font(itemFontHeight, juce::Font::plain));
}

void subTabBarComponent::tabSelected(CTabBarComponent*, int index, juce::String text) {
    if (owner != nullptr)
        owner->tabSelected(this, index, text);
}

void subTabBarComponent::lookAndFeelChanged() {
    CTabBarComponent::lookAndFeelChanged();
    for (auto* child : getTabs())
        if (auto* tab = dynamic_cast<CHvButton*>(child))
            applyColours(*tab);
}

// The extra button is added hidden and appears once setFormulaList() receives a text for it.
BtnContent::BtnContent() {
    tabBar.setListener(this);
    addAndMakeVisible(tabBar);
    extraButton.addListener(this);
    extraButton.setFont(juce::Font(itemFontHeight, juce::Font::plain));
    extraButton.setWantsKeyboardFocus(false);
    addChildComponent(extraButton);
    applyColours();
}

BtnContent::~BtnContent() = default;

void BtnContent::applyColours() {
    extraButton.setColour(colour_ids::buttonTextOn, findColour(colour_ids::learnButtonTextOn));
    extraButton.setColour(colour_ids::buttonText, findColour(colour_ids::learnButtonText));
    extraButton.setColour(colour_ids::buttonTextOver, findColour(colour_ids::learnButtonTextOver));
    extraButton.setColour(colour_ids::buttonBackground, findColour(colour_ids::learnButtonBackground));
    extraButton.setColour(colour_ids::buttonBackgroundOver, findColour(colour_ids::learnButtonBackgroundOver));
    extraButton.setColour(colour_ids::buttonBackgroundOn, findColour(colour_ids::learnButtonBackgroundOn));
    extraButton.setColour(colour_ids::buttonFrame, findColour(colour_ids::learnButtonFrame));
    extraButton.setColour(colour_ids::buttonFrameOn, juce::Colours::transparentBlack);
}

// The extra button holds copies of the skin's colours, which would otherwise stay those of the old
// skin.
void BtnContent::lookAndFeelChanged() { applyColours(); }

void BtnContent::setDrawBorder(bool draw) {
    drawBorder = draw;
    repaint();
}

void BtnContent::setFormulaList(const std::vector<juce::String>& names, const juce::String& extraText,
                                const juce::Image& normal, const juce::Image& over) {
    tabBar.setItems(names);
    if (extraText.isEmpty()) {
        extraButton.setVisible(false);
    } else {
        extraButton.setImages(normal, over, SubHvButton::imageLeft);
        extraButton.setButtonText(extraText);
        extraButton.setVisible(true);
    }
    // The extra button's width depends on its text and picture, so the row is divided again even
    // though its own size is unchanged.
    resized();
}

void BtnContent::paint(juce::Graphics& g) {
    if (!drawBorder)
        return;
    g.setColour(findColour(colour_ids::subTabContentBorder));
    g.drawRect(getLocalBounds(), 1);
}

// The extra button takes its width first and the tabs get the rest after a 1-pixel gap. Without a
// picture and with a text 60 wide, a 500-pixel strip gives 80 to the button and 419 to the tabs.
void BtnContent::resized() {
    auto r = getLocalBounds();
    const int least = extraButton.hasNormalImage() ? extraWidthWithImage : extraWidth;
    extraButton.setBounds(r.removeFromRight(std::max(least, extraButton.getWidthForText())));
    r.removeFromRight(1);
    tabBar.setBounds(r);
}

void BtnContent::tabSelected(CTabBarComponent*, int, juce::String text) {
    if (owner != nullptr && text.isNotEmpty())
        owner->itemClicked(text);
}

void BtnContent::buttonClicked(juce::Button* button) {
    if (owner != nullptr && button == &extraButton)
        owner->itemClicked(extraButton.getButtonText());
}
