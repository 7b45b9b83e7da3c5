// The row of page tabs under the main menu: one tab per open page, the selected one standing
// for the page shown now. The row listens to the page list (CPageMgr): every page the owner
// opens passes through it, and it may refuse one when there is no room for another tab. Each
// page has a tab of its own, except that all web pages share one tab and all security pages
// another, which follow the page opened last. Clicking a tab asks the owner to show its page
// again; closing one removes its page from the page list and, when it was selected, asks the
// owner to go back. Message thread only.
#pragma once

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/pages/page_mgr.h"
#include "app/tabs/page_tab.h"

class LabelPageComponent : public juce::Component,
                           public CPageMgr::Listener,
                           public ButtonWithCloseComponent::Listener {
public:
    static constexpr int preferredHeight = 24;
    // The room the row keeps for another tab.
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

    // Accepts the page and selects its tab, or refuses it: a page without a name, a page whose
    // tab lies outside the visible row, a new page when the row has no room.
    bool pageAdding(const PageEntry& entry) override;
    // Security pages: the security's name, else the page's own title. Web pages: the web
    // page's title, else the page's own. Others: the page's own title.
    juce::String getTabTitle(const PageEntry& entry) override;
    void tabButtonClicked(ButtonWithCloseComponent* tab, bool select) override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    ButtonWithCloseComponent* findTabFor(const PageEntry& entry) const;
    void addTab(const PageEntry& entry);

    juce::OwnedArray<ButtonWithCloseComponent> tabs;
    ButtonWithCloseComponent* selectedTab = nullptr;
    std::unique_ptr<juce::Label> filler;
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LabelPageComponent)
};
