// The plain tab bar: a 26-pixel strip of text tabs sized to their texts. When the tabs do not
// fit, a previous and a next arrow scroll them; an optional extension button at the right end
// lets the owner collapse and expand its area. The bar owns its tabs and reports to one
// TabBarListener, which it does not own. It remembers the last 10 selections, so the owner can
// step back through them. The group bar and the drop-down bar build on it.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/arrow_buttons.h"
#include "look/widgets/hv_button.h"
#include "look/widgets/tab_bar_listener.h"

class CTabBarComponent : public juce::Component, public juce::Button::Listener {
public:
    static constexpr int barHeight = 26;
    // The radio group of the tabs that exclude each other.
    static constexpr int tabRadioGroup = 61;
    // Selections remembered for goBack.
    static constexpr size_t historyLimit = 10;
    // Where the owner puts the bar.
    enum Position { top = 1, bottom = 2 };

    // Builds the tabs from the names, or from the listener when there are none.
    CTabBarComponent(TabBarListener* listener, const std::vector<juce::String>& names = {});
    ~CTabBarComponent() override;

    virtual void setListener(TabBarListener* newListener) { listener = newListener; }
    // Selects again the tab selected before the last selection and tells the listener; false
    // when there is no such tab.
    virtual bool goBack();
    // Builds the tabs (and the extension button the listener may want).
    virtual void createTabs();

    // Deletes the tabs and builds them again from the listener's names.
    void reloadTabs();
    // Appends one tab per name; returns the number of names.
    int addTabs(const std::vector<juce::String>& newNames);
    // Appends a child to the tabs; the bar owns it.
    juce::Component* addTabComponent(std::unique_ptr<juce::Component> component);

    // Indices count every child in tabs (a drop-down bar's arrows too); outside them nothing happens.
    juce::Component* getTab(int index) const { return tabs[index]; }
    int getNumTabs() const { return tabs.size(); }
    // The first tab that is toggled on, or -1.
    int getSelectedIndex() const;
    // Handles a click on the tab, then toggles it on.
    void selectTab(int index);
    void setTabToggled(int index, bool on);
    // New text, width fitted to it.
    void setTabText(int index, const juce::String& text);
    // New text in the bold font for the index-th text tab; its drop-down arrow takes the
    // selected colour. Width and layout are kept.
    void setTabTitle(int textTabIndex, const juce::String& text);

    int getBarHeight() const { return barHeight; }
    void setPosition(int newPosition) { position = newPosition; }
    int getPosition() const { return position; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;

protected:
    // Tabs fit their widths to their texts measured at this height.
    static constexpr int tabFittingHeight = 30;

    // A text tab in the skin's tab colours and the plain font, with this bar as its listener.
    std::unique_ptr<CHvButton> makeTab(const juce::String& text);
    // Copies the skin's tab colours into the tab.
    void applyTabColours(CHvButton& tab) const;
    static juce::Font tabFont(bool bold);
    // Makes the extension button once, shown when the listener wants it; without a listener none.
    void makeExtensionButton();
    // Puts a shown extension button over the right end of the bar.
    void placeExtensionButton();
    bool isExtensionButton(const juce::Button* button) const noexcept {
        return button != nullptr && button == extensionButton.get();
    }
    // Remembers the selection being left; at the limit the oldest entry goes.
    void rememberSelection(int previousIndex);
    // Takes the most recent remembered selection that still names a tab, toggles it on in the
    // bold font and returns it; null when there is none.
    juce::Button* takeRememberedTab(int& index);

    TabBarListener* getListener() const noexcept { return listener; }
    const juce::OwnedArray<juce::Component>& getTabs() const noexcept { return tabs; }

private:
    void loadExtensionImages();
    void placeTabs();

    TabBarListener* listener;
    juce::OwnedArray<juce::Component> tabs;
    std::vector<juce::String> names;
    std::deque<int> history;
    std::unique_ptr<QvArrowButton> prevButton;
    std::unique_ptr<juce::Label> separator;
    std::unique_ptr<QvArrowButton> nextButton;
    std::unique_ptr<juce::ImageButton> extensionButton;
    int firstVisible = 0;
    bool lastTabFits = false;
    int position = top;
    bool minimized = false;
    int totalTabWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CTabBarComponent)
};
