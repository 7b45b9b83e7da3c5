/*
 * Keeps a row of tabs and its selection in step with the page list. A page being opened arrives
 * through pageAdding, which reuses a tab, makes one, or refuses the page before the selection
 * moves. A click goes the other way: tabButtonClicked tells the listener, whose showing of the
 * page comes back through pageAdding. The array owns the tabs and selectedTab only points into it.
 * The leftover width that resized gives the filler decides whether the next new page fits.
 */
#include "app/tabs/label_page_component.h"

#include "app/skin/colour_ids.h"

LabelPageComponent::LabelPageComponent() {
    auto& pages = *CPageMgr::getInstance();
    pages.setListener(this);
    for (const auto& entry : pages.getPages())
        addTab(entry);
    // Selected, though it looks unselected until a page is shown.
    selectedTab = tabs.getFirst();

    // lookAndFeelChanged dereferences the filler, so the filler has to exist before that call.
    filler = std::make_unique<juce::Label>();
    addAndMakeVisible(*filler);
    lookAndFeelChanged();
}

LabelPageComponent::~LabelPageComponent() {
    // Asking without creating keeps a page list already destroyed at shutdown from being made
    // again.
    if (auto* pages = CPageMgr::getInstanceWithoutCreating())
        pages->setListener(nullptr);
}

void LabelPageComponent::addTab(const PageEntry& entry) {
    addAndMakeVisible(tabs.add(new ButtonWithCloseComponent(this, entry)));
}

std::string LabelPageComponent::getSelectedPageName() const {
    return selectedTab != nullptr ? selectedTab->getEntry().name : std::string();
}

void LabelPageComponent::refreshSelectedTitle() {
    if (selectedTab == nullptr)
        return;
    selectedTab->setSelected(true);
    resized();
}

void LabelPageComponent::setSelectedTitle(const juce::String& text) {
    if (text.isEmpty() || selectedTab == nullptr)
        return;
    selectedTab->setTitle(text);
    resized();
}

ButtonWithCloseComponent* LabelPageComponent::findTabFor(const PageEntry& entry) const {
    const bool sharedTab = entry.kind == CPageMgr::webPage || entry.kind == CPageMgr::securityPage;
    for (auto* tab : tabs) {
        const auto& shown = tab->getEntry();
        // Ordinary pages are matched by name, never by title: two pages of one title each
        // keep a tab that opens their own page.
        if (sharedTab ? shown.kind == entry.kind : shown.name == entry.name)
            return tab;
    }
    return nullptr;
}

bool LabelPageComponent::pageAdding(const PageEntry& entry) {
    if (entry.name.empty())
        return false;

    auto* tab = findTabFor(entry);
    if (tab != nullptr) {
        if (entry.kind == CPageMgr::webPage || entry.kind == CPageMgr::securityPage)
            tab->setPageName(entry.name);
        // A tab that starts at the right edge or beyond cannot be seen: in a row 300 wide, x = 299
        // passes and x = 300 is refused.
        if (tab->getX() >= getWidth())
            return false;
    } else {
        // The filler's width is what the last resized left free: 51 takes another tab, 50 refuses
        // the page.
        if (filler->getWidth() < minimumFreeWidth)
            return false;
        addTab(entry);
        tab = tabs.getLast();
    }

    if (selectedTab != nullptr)
        selectedTab->setSelected(false);
    selectedTab = tab;
    selectedTab->setSelected(true);
    resized();
    return true;
}

juce::String LabelPageComponent::getTabTitle(const PageEntry& entry) {
    juce::String title;
    if (entry.kind == CPageMgr::securityPage && listener != nullptr)
        title = listener->getDataPageTitle(this, juce::String::fromUTF8(entry.name.c_str()));
    else if (entry.kind == CPageMgr::webPage && listener != nullptr)
        title = listener->getWebPageTitle(this);
    // A page that shows no security or web title of its own has the title of its page file,
    // never the name of some other security.
    return title.isNotEmpty() ? title : entry.title;
}

void LabelPageComponent::tabButtonClicked(ButtonWithCloseComponent* tab, bool select) {
    if (tab == nullptr || !tabs.contains(tab))
        return;

    if (select) {
        if (selectedTab != nullptr)
            selectedTab->setSelected(false);
        selectedTab = tab;
        if (listener != nullptr)
            listener->pageTabSelected(this, juce::String::fromUTF8(tab->getEntry().name.c_str()));
        // The listener shows the page, which selects its tab through pageAdding; this tab may
        // be gone by then.
        if (tabs.contains(tab))
            tab->setSelected(true);
    } else {
        const bool wasSelected = tab == selectedTab;
        // Copied, because removeObject deletes the tab and its entry with it.
        const auto name = tab->getEntry().name;
        tabs.removeObject(tab);
        CPageMgr::getInstance()->removePage(name);
        if (wasSelected) {
            // Cleared before the listener is called: going back may open a page, and pageAdding
            // would then deselect the deleted tab.
            selectedTab = nullptr;
            if (listener != nullptr)
                listener->pageTabClosed(this, juce::String::fromUTF8(name.c_str()));
        }
    }
    resized();
}

void LabelPageComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colours::transparentBlack); }

void LabelPageComponent::resized() {
    int x = 0;
    for (auto* tab : tabs) {
        tab->setBounds(x, 0, tab->getWidth(), getHeight());
        // The width is read again after setBounds, since the tab's own resized may have changed it
        // to fit its title.
        x += tab->getWidth();
    }
    // Tabs of 100 and 120 in a row of 300 leave 80; tabs wider than the row leave 0, not a
    // negative width.
    filler->setBounds(x, 0, juce::jmax(0, getWidth() - x), getHeight());
}

void LabelPageComponent::lookAndFeelChanged() {
    filler->setColour(juce::Label::backgroundColourId, findColour(colour_ids::pageTabBackground));
}
