// The row of page tabs under the main menu: one tab per open page, the selected one standing
// for the page shown now. The row listens to the page list (CPageMgr): every page the owner
// opens passes through it, and it may refuse one when there is no room for another tab. Each
// page has a tab of its own, except that all web pages share one tab and all security pages
// another, which follow the page opened last. Clicking a tab asks the owner to show its page
// again; closing one removes its page from the page list and, when it was selected, asks the
// owner to go back.
//
// Titles show whole while the tabs fit; when they do not, the titles are shortened alike (down
// to two characters and "…"), and when even that does not fit (a narrower window), the row
// scrolls: arrows at its right end move it a tab at a time, and the selected tab is always
// brought into view. Message thread only.
#pragma once

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/pages/page_mgr.h"
#include "frame/tabs/page_tab.h"
#include "look/widgets/arrow_buttons.h"

class LabelPageComponent : public juce::Component,
                           public CPageMgr::Listener,
                           public ButtonWithCloseComponent::Listener,
                           private juce::Button::Listener {
public:
    static constexpr int preferredHeight = 24;
    // The room the row keeps for another tab, its tabs shortened.
    static constexpr int minimumFreeWidth = 51;

    class Listener {
    public:
        virtual ~Listener() = default;
        // The name of the security the shown security page is about; empty when the page shows
        // none (no main module, or a code the data module does not know): the tab then shows
        // the page's own title.
        virtual juce::String getDataPageTitle(LabelPageComponent* row, const juce::String& pageName) = 0;
        // The title of the shown web page, or empty.
        virtual juce::String getWebPageTitle(LabelPageComponent* row) = 0;
        // The user selected the page's tab: show the page.
        virtual void pageTabSelected(LabelPageComponent* row, const juce::String& pageName) = 0;
        // The selected tab was closed: go back to the previous page (home when there is none).
        virtual void pageTabClosed(LabelPageComponent* row, const juce::String& pageName) = 0;
    };

    // Registers with the page list and makes a tab for each page already in it.
    LabelPageComponent();
    // Leaves the page list.
    ~LabelPageComponent() override;

    void setListener(Listener* newListener) noexcept { listener = newListener; }

    // The page of the selected tab; empty without one.
    std::string getSelectedPageName() const;
    // Selects the selected tab again (a web or security page re-reads its title).
    void refreshSelectedTitle();
    // A new title for the selected tab; an empty text changes nothing.
    void setSelectedTitle(const juce::String& text);

    int getNumTabs() const noexcept { return tabs.size(); }
    ButtonWithCloseComponent* getTab(int index) const noexcept { return tabs[index]; }
    ButtonWithCloseComponent* getSelectedTab() const noexcept { return selectedTab; }
    // The scroll arrows, shown while the tabs do not fit.
    juce::Button& getPreviousButton() noexcept { return *previousButton; }
    juce::Button& getNextButton() noexcept { return *nextButton; }

    // Accepts the page and selects its tab (scrolled into view), or refuses it: a page without
    // a name, or a new page when the row has no room for another tab even with every title
    // shortened.
    bool pageAdding(const PageEntry& entry) override;
    // Security pages: the security's name, else the page's own title. Web pages: the web
    // page's title, else the page's own. Others: the page's own title.
    juce::String getTabTitle(const PageEntry& entry) override;
    void tabButtonClicked(ButtonWithCloseComponent* tab, bool select) override;

    void paint(juce::Graphics&) override;
    // Lays the row out with the selected tab in view.
    void resized() override;
    void lookAndFeelChanged() override;

private:
    ButtonWithCloseComponent* findTabFor(const PageEntry& entry) const;
    void addTab(const PageEntry& entry);
    void buttonClicked(juce::Button*) override;
    // The widest title that lets every tab fit into the width, not below the narrowest title;
    // 0 when the whole titles fit.
    int titleLimitFor(int width) const;
    int totalWidth(int titleLimit) const;
    // Scrolls so that the selected tab shows; lays the row out.
    void showSelectedTab();
    // Shortens the titles as far as the width asks and places the tabs from firstVisible on.
    void layOut();
    // Places the tabs from firstVisible on into the space; false when the last tab did not fit.
    bool placeTabs(int space);

    juce::OwnedArray<ButtonWithCloseComponent> tabs;
    ButtonWithCloseComponent* selectedTab = nullptr;
    std::unique_ptr<juce::Label> filler;
    std::unique_ptr<QvArrowButton> previousButton, nextButton;
    // The first tab shown while the row scrolls.
    int firstVisible = 0;
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LabelPageComponent)
};
