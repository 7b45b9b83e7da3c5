/*
 * Runs a bar of tabs that scrolls when they do not fit, with an optional extension button at its
 * right end. Tabs are created from names, owned by the tabs array and laid out by resized, which
 * places the scroll buttons first because placeTabs reads their widths. Clicks arrive in
 * buttonClicked, which scrolls, flips the minimized state or selects a tab, and then tells the
 * listener. Each selection pushes the previous index onto a bounded history that goBack pops. A
 * listener may rebuild the tabs during a call, so tab pointers must not be trusted after one.
 */
#include "look/widgets/tab_bar.h"

#include "look/images/stored_image.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"

namespace {

// Both members are colour ids, not colour values.
struct ColourCopy {
    int buttonColour;
    int skinColour;
};

// The tab colours a bar copies from the skin into each of its tabs.
const ColourCopy tabColours[] = {
    {colour_ids::buttonTextOn, colour_ids::tabTextSelected},
    {colour_ids::buttonTextOver, colour_ids::tabTextOver},
    {colour_ids::buttonText, colour_ids::tabText},
    {colour_ids::buttonBackground, colour_ids::tabBackground},
    {colour_ids::buttonBackgroundOver, colour_ids::tabBackgroundOver},
    {colour_ids::buttonBackgroundOn, colour_ids::tabBackgroundSelected},
};

// The extension button's width at the right end of the bar.
constexpr int extensionWidth = 30;

// A picture of the component's skin folder; null when the skin has no folder or the file is missing.
juce::Image skinPicture(juce::Component& component, const char* fileName) {
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&component.getLookAndFeel());
    // JUCE's File expects an absolute path, so a relative or empty folder is turned away before
    // one is built.
    if (skin == nullptr || !juce::File::isAbsolutePath(skin->getResourceFolder()))
        return {};
    const auto file = juce::File(skin->getResourceFolder()).getChildFile(fileName);
    return stored_image::load(file);
}

}  // namespace

// A null listener gives a bar without tabs or extension button. The scroll buttons and separator
// must exist before resized runs, since it uses them unchecked.
CTabBarComponent::CTabBarComponent(TabBarListener* listener_, const std::vector<juce::String>& initialNames)
    : listener(listener_), names(initialNames) {
    CTabBarComponent::createTabs();

    prevButton = std::make_unique<QvArrowButton>("P", QvArrowButton::left);
    separator = std::make_unique<juce::Label>();
    separator->setColour(juce::Label::textColourId, juce::Colour(0xff000000));
    nextButton = std::make_unique<QvArrowButton>("N", QvArrowButton::right);
    for (juce::Component* child : {static_cast<juce::Component*>(prevButton.get()),
                                   static_cast<juce::Component*>(separator.get()),
                                   static_cast<juce::Component*>(nextButton.get())})
        addAndMakeVisible(child);
    for (auto* arrow : {prevButton.get(), nextButton.get()}) {
        // Keeps the scroll buttons in front of tabs added later, which would otherwise be stacked
        // above them.
        arrow->setAlwaysOnTop(true);
        arrow->addListener(this);
    }
    CTabBarComponent::resized();
}

CTabBarComponent::~CTabBarComponent() = default;

std::unique_ptr<CHvButton> CTabBarComponent::makeTab(const juce::String& text) {
    auto tab = std::make_unique<CHvButton>(text, 0);
    tab->addListener(this);
    applyTabColours(*tab);
    tab->setFont(tabFont(false));
    return tab;
}

// The colours are copied into the tab, so a change of skin does not reach it until
// lookAndFeelChanged calls this again.
void CTabBarComponent::applyTabColours(CHvButton& tab) const {
    for (const auto& copy : tabColours)
        tab.setColour(copy.buttonColour, findColour(copy.skinColour));
}

juce::Font CTabBarComponent::tabFont(bool bold) { return juce::Font(18.0f, bold ? juce::Font::bold : juce::Font::plain); }

// Ownership passes to tabs, which deletes the component when it is cleared; the returned pointer
// is valid only until then.
juce::Component* CTabBarComponent::addTabComponent(std::unique_ptr<juce::Component> component) {
    auto* added = tabs.add(component.release());
    addAndMakeVisible(added);
    return added;
}

void CTabBarComponent::createTabs() {
    if (listener == nullptr)
        return;
    juce::String selectedName;
    // The listener is asked only when the constructor was given no names. With given names
    // selectedName stays empty.
    if (names.empty())
        listener->getTabNames(names, selectedName);

    for (const auto& name : names) {
        auto* tab = static_cast<CHvButton*>(addTabComponent(makeTab(name)));
        tab->changeWidthToFitText(tabFittingHeight);
        tab->setWantsKeyboardFocus(false);
        tab->setRadioGroupId(tabRadioGroup);
        if (name == selectedName) {
            tab->setFont(tabFont(true));
            tab->setToggleState(true, juce::dontSendNotification);
        }
        tab->setSize(tab->getWidth(), barHeight);
    }

    makeExtensionButton();
}

// The listener is asked once. If it declines, the button still exists but is never made visible,
// and its being non-null stops later calls from asking again. Without a listener nothing is
// created, so a call made after one is set can still do it.
void CTabBarComponent::makeExtensionButton() {
    if (listener == nullptr || extensionButton != nullptr)
        return;
    extensionButton = std::make_unique<juce::ImageButton>();
    if (listener->wantsExtensionButton()) {
        addAndMakeVisible(*extensionButton);
        extensionButton->addListener(this);
        loadExtensionImages();
        if (const auto image = extensionButton->getNormalImage(); image.isValid())
            extensionButton->setSize(image.getWidth(), image.getHeight());
    }
}

void CTabBarComponent::placeExtensionButton() {
    if (extensionButton != nullptr && extensionButton->isVisible())
        extensionButton->setBounds(getLocalBounds().removeFromRight(extensionWidth));
}

// Needs an existing extensionButton. No pressed picture is given, so ImageButton falls back to the
// hover one, and from there to the normal one.
void CTabBarComponent::loadExtensionImages() {
    const auto normal = skinPicture(*this, minimized ? "up_extension.png" : "down_extension.png");
    const auto hover = skinPicture(*this, minimized ? "up_extension_hover.png" : "down_extension_hover.png");
    extensionButton->setImages(false, true, true, normal, 1.0f, {}, hover, 1.0f, {}, {}, 1.0f, {});
}

void CTabBarComponent::reloadTabs() {
    if (listener == nullptr)
        return;
    juce::String selectedName;
    listener->getTabNames(names, selectedName);

    // Deletes the old tabs, so a tab pointer taken before this call dangles afterwards.
    tabs.clear();
    for (const auto& name : names) {
        auto* tab = static_cast<CHvButton*>(addTabComponent(makeTab(name)));
        tab->changeWidthToFitText(tabFittingHeight);
        tab->setWantsKeyboardFocus(false);
        tab->setRadioGroupId(tabRadioGroup);
        tab->setSize(tab->getWidth(), barHeight);
        if (name == selectedName)
            tab->setToggleState(true, juce::dontSendNotification);
    }
    resized();
}

// Returns how many tabs were appended, not how many the bar now has.
int CTabBarComponent::addTabs(const std::vector<juce::String>& newNames) {
    for (const auto& name : newNames) {
        auto* tab = static_cast<CHvButton*>(addTabComponent(makeTab(name)));
        tab->changeWidthToFitText(tabFittingHeight);
        tab->setWantsKeyboardFocus(false);
        tab->setRadioGroupId(tabRadioGroup);
        tab->setSize(tab->getWidth(), barHeight);
        resized();
    }
    return static_cast<int>(newNames.size());
}

// The index counts arrows as well as text tabs; -1 means that nothing is selected.
int CTabBarComponent::getSelectedIndex() const {
    for (int i = 0; i < tabs.size(); ++i)
        if (const auto* button = dynamic_cast<const juce::Button*>(tabs[i]); button != nullptr && button->getToggleState())
            return i;
    return -1;
}

// Takes the same path as a user's click, so the listener is told and the history grows, unless the
// tab is already on. An index out of range reads as null from the array and does nothing.
void CTabBarComponent::selectTab(int index) {
    juce::Component::SafePointer<juce::Button> tab(dynamic_cast<juce::Button*>(tabs[index]));
    if (tab == nullptr)
        return;
    buttonClicked(tab.getComponent());
    // The listener may have rebuilt the tabs meanwhile.
    if (tab != nullptr)
        tab->setToggleState(true, juce::dontSendNotification);
}

// Changes the state without telling the listener or adding to the history. Switching a tab on
// turns the others of its radio group off.
void CTabBarComponent::setTabToggled(int index, bool on) {
    auto* tab = dynamic_cast<juce::Button*>(tabs[index]);
    if (tab == nullptr)
        return;
    tab->setToggleState(on, juce::dontSendNotification);
    if (auto* textTab = dynamic_cast<CHvButton*>(tab))
        textTab->setFont(tabFont(true));
    tab->repaint();
}

void CTabBarComponent::setTabText(int index, const juce::String& text) {
    auto* tab = dynamic_cast<juce::TextButton*>(tabs[index]);
    if (tab == nullptr)
        return;
    tab->setButtonText(text);
    tab->changeWidthToFitText();
    tab->setSize(tab->getWidth(), barHeight);
    // The new text may have changed the tab's width, so the tabs after it have to move.
    resized();
}

void CTabBarComponent::setTabTitle(int textTabIndex, const juce::String& text) {
    if (text.isEmpty())
        return;
    int seen = -1;
    for (int i = 0; i < tabs.size(); ++i) {
        // The arrow test comes first so that an arrow does not advance seen. In the list tab,
        // arrow, tab, a textTabIndex of 1 therefore matches at i = 2.
        if (dynamic_cast<CArrowButton*>(tabs[i]) != nullptr || ++seen != textTabIndex)
            continue;
        if (auto* tab = dynamic_cast<CHvButton*>(tabs[i])) {
            tab->setFont(tabFont(true));
            tab->setButtonText(text);
        }
        // After the last tab, i + 1 is out of range and reads as null, so there is no arrow to
        // colour.
        if (auto* arrow = dynamic_cast<CArrowButton*>(tabs[i + 1]))
            arrow->colourForTab(true);
        return;
    }
}

void CTabBarComponent::paint(juce::Graphics& g) { g.fillAll(findColour(colour_ids::tabBarBackground)); }

// On a 400 x 40 bar the next button starts at x = 360, the separator at 359 and the previous
// button at 319.
void CTabBarComponent::resized() {
    auto area = getLocalBounds();
    const int side = getHeight();
    nextButton->setBounds(area.removeFromRight(side));
    separator->setBounds(area.removeFromRight(1));
    prevButton->setBounds(area.removeFromRight(side));

    placeTabs();
    placeExtensionButton();
}

void CTabBarComponent::placeTabs() {
    totalTabWidth = 0;
    for (const auto* tab : tabs)
        totalTabWidth += tab->getWidth();

    // Tabs exactly as wide as the bar count as fitting. firstVisible is left alone here, so a bar
    // that shrinks again resumes at its old scroll position.
    if (totalTabWidth <= getWidth()) {
        for (auto* child : {static_cast<juce::Component*>(prevButton.get()),
                            static_cast<juce::Component*>(separator.get()),
                            static_cast<juce::Component*>(nextButton.get())})
            child->setVisible(false);
        int x = 0;
        for (auto* tab : tabs) {
            tab->setTopLeftPosition(x, 0);
            x += tab->getWidth();
        }
        return;
    }

    const int space = getWidth() - nextButton->getWidth() - prevButton->getWidth() - separator->getWidth();
    // Tabs are hidden by position, not visibility: one 100 wide goes to x = -101, wholly left of
    // the bar.
    const auto hide = [](juce::Component* tab) { tab->setTopLeftPosition(-1 - tab->getWidth(), 0); };
    // Worked out afresh on every layout, so a bar that shrinks can scroll on again.
    lastTabFits = false;
    int x = 0;
    for (int i = 0; i < tabs.size(); ++i) {
        auto* tab = tabs[i];
        if (i < firstVisible) {
            hide(tab);
            continue;
        }
        // With 319 pixels of space and five 100-wide tabs, scroll position 0 shows three, and the
        // fourth would end at 400. At position 2 the last three stand at 0, 100 and 200, so
        // lastTabFits becomes true and the next button is disabled.
        if (x + tab->getWidth() > space) {
            hide(tab);
        } else {
            tab->setTopLeftPosition(x, 0);
            if (i == tabs.size() - 1)
                lastTabFits = true;
        }
        // Grows for a tab that did not fit too, so a narrower one after it cannot slip into the
        // gap out of order.
        x += tab->getWidth();
    }

    prevButton->setVisible(true);
    separator->setVisible(true);
    nextButton->setVisible(true);
    nextButton->setEnabled(!lastTabFits);
    prevButton->setEnabled(firstVisible != 0);
}

// A press on the bar itself is reported as index -1 with an empty name.
void CTabBarComponent::mouseDown(const juce::MouseEvent&) {
    if (listener != nullptr)
        listener->tabSelected(this, -1, {});
}

void CTabBarComponent::lookAndFeelChanged() {
    for (auto* child : tabs)
        if (auto* tab = dynamic_cast<CHvButton*>(child))
            applyTabColours(*tab);
    if (extensionButton != nullptr && extensionButton->isVisible())
        loadExtensionImages();
    repaint();
}

// The index may be -1 when nothing was selected before. Beyond historyLimit the oldest entry is
// dropped.
void CTabBarComponent::rememberSelection(int previousIndex) {
    history.push_back(previousIndex);
    if (history.size() > historyLimit)
        history.pop_front();
}

// Selects the tab directly instead of through buttonClicked, which would push the tab being left
// and make repeated calls bounce between two tabs. An entry that matches no button, such as -1, is
// used up and gives null.
juce::Button* CTabBarComponent::takeRememberedTab(int& index) {
    if (history.empty())
        return nullptr;
    index = history.back();
    history.pop_back();
    auto* tab = dynamic_cast<juce::Button*>(tabs[index]);
    if (tab == nullptr)
        return nullptr;
    tab->setToggleState(true, juce::dontSendNotification);
    if (auto* textTab = dynamic_cast<CHvButton*>(tab))
        textTab->setFont(tabFont(true));
    tab->repaint();
    return tab;
}

// Clicking tabs 0, 2 and 1 on a bar with no selection stores -1, 0 and 2. Going back then selects
// 2, next 0, and the third call returns false.
bool CTabBarComponent::goBack() {
    int index = -1;
    auto* tab = takeRememberedTab(index);
    if (tab == nullptr)
        return false;
    if (listener != nullptr)
        listener->tabSelected(this, index, tab->getButtonText());
    return true;
}

void CTabBarComponent::buttonClicked(juce::Button* button) {
    // A click on the tab already selected is ignored, so it neither reaches the listener nor
    // enters the history.
    if (button->getToggleState())
        return;

    if (button == prevButton.get() || button == nextButton.get()) {
        // lastTabFits comes from the latest layout, so each step must lay the bar out again before
        // the next is judged. The listener gets -1 even when the bar could not scroll.
        if (button == prevButton.get() && firstVisible > 0) {
            --firstVisible;
            resized();
        } else if (button == nextButton.get() && !lastTabFits) {
            ++firstVisible;
            resized();
        }
        if (listener != nullptr)
            listener->tabSelected(this, -1, {});
        return;
    }

    if (isExtensionButton(button)) {
        minimized = !minimized;
        loadExtensionImages();
        // The same "minimized" name is sent for both directions; it does not tell the listener
        // which state the bar is now in.
        if (listener != nullptr)
            listener->tabSelected(this, -1, "minimized");
        return;
    }

    const int index = tabs.indexOf(button);
    if (index < 0)
        return;
    // Without a listener no tab is selected: every text tab, the clicked one included, just gets
    // the plain font.
    const bool selecting = listener != nullptr;
    for (int i = 0; i < tabs.size(); ++i)
        if (auto* tab = dynamic_cast<CHvButton*>(tabs[i]); tab != nullptr && (i != index || !selecting))
            tab->setFont(tabFont(false));
    if (!selecting)
        return;

    // Reads the old selection, so it has to run before the toggle below clears it.
    rememberSelection(getSelectedIndex());
    button->setToggleState(true, juce::dontSendNotification);
    if (auto* tab = dynamic_cast<CHvButton*>(button))
        tab->setFont(tabFont(true));
    // Last: the listener may rebuild the bar.
    listener->tabSelected(this, index, button->getButtonText());
}
