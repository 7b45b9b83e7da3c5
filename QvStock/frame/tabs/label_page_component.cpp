/*
 * Keeps one row of tabs in step with the page list and fits it into the width at hand. An opened
 * page arrives in pageAdding, which finds or makes its tab and selects it; clicks on a tab arrive
 * in tabButtonClicked and go on to the listener, whose answer may come back through pageAdding.
 * Changes of tabs, titles or size end in showSelectedTab, which sets firstVisible and calls
 * layOut; layOut first settles the title limit and with it the tab widths, then placeTabs
 * positions the tabs.
 */
#include "frame/tabs/label_page_component.h"

#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

LabelPageComponent::LabelPageComponent() {
    auto& pages = *CPageMgr::getInstance();
    pages.setListener(this);
    // Each new tab asks getTabTitle for its title at once; the row has no listener yet, so these
    // tabs start with the titles of their page files.
    for (const auto& entry : pages.getPages())
        addTab(entry);
    // Selected, though it looks unselected until a page is shown.
    selectedTab = tabs.getFirst();

    filler = std::make_unique<juce::Label>();
    addAndMakeVisible(*filler);
    previousButton = std::make_unique<QvArrowButton>("P", QvArrowButton::left);
    nextButton = std::make_unique<QvArrowButton>("N", QvArrowButton::right);
    for (auto* arrow : {previousButton.get(), nextButton.get()}) {
        arrow->setWantsKeyboardFocus(false);
        arrow->addListener(this);
        // Added hidden; layOut shows the arrows once the shortest titles no longer fit.
        addChildComponent(arrow);
    }
    previousButton->setTooltip(utf8("前面的页面"));
    nextButton->setTooltip(utf8("后面的页面"));
    lookAndFeelChanged();
}

LabelPageComponent::~LabelPageComponent() {
    // Asking without creating keeps a row that outlives the page list from bringing a new one to
    // life.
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
    showSelectedTab();
}

// For a web or security page the text lasts until the tab is next selected, when setSelected asks
// getTabTitle again.
void LabelPageComponent::setSelectedTitle(const juce::String& text) {
    if (text.isEmpty() || selectedTab == nullptr)
        return;
    selectedTab->setTitle(text);
    showSelectedTab();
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
        // The name has to change before setSelected(true) below, which looks the title up by the
        // entry's name.
        if (entry.kind == CPageMgr::webPage || entry.kind == CPageMgr::securityPage)
            tab->setPageName(entry.name);
    } else {
        // Measured with the shortest titles, before anything changes, so a refusal leaves tabs and
        // selection as they were. If the shortened tabs take 280, the sum is 331: a row 331 wide
        // accepts the page, one 330 wide refuses it.
        if (totalWidth(ButtonWithCloseComponent::narrowestTitle) + minimumFreeWidth > getWidth())
            return false;
        addTab(entry);
        tab = tabs.getLast();
    }

    if (selectedTab != nullptr)
        selectedTab->setSelected(false);
    selectedTab = tab;
    selectedTab->setSelected(true);
    showSelectedTab();
    return true;
}

juce::String LabelPageComponent::getTabTitle(const PageEntry& entry) {
    juce::String title;
    if (entry.kind == CPageMgr::securityPage && listener != nullptr)
        title = listener->getDataPageTitle(this, utf8(entry.name.c_str()));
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
            listener->pageTabSelected(this, utf8(tab->getEntry().name.c_str()));
        // The listener shows the page, which selects its tab through pageAdding; this tab may
        // be gone by then.
        if (tabs.contains(tab))
            tab->setSelected(true);
    } else {
        const bool wasSelected = tab == selectedTab;
        // A copy, since removeObject deletes the tab together with its entry, and the name is
        // still needed for the page list and the listener. For the same reason wasSelected is
        // worked out first.
        const auto name = tab->getEntry().name;
        tabs.removeObject(tab);
        CPageMgr::getInstance()->removePage(name);
        if (wasSelected) {
            selectedTab = nullptr;
            if (listener != nullptr)
                listener->pageTabClosed(this, utf8(name.c_str()));
        }
    }
    showSelectedTab();
}

// Calls layOut and not showSelectedTab, which would scroll straight back to the selected tab; the
// arrows may move it out of view.
void LabelPageComponent::buttonClicked(juce::Button* button) {
    if (button == previousButton.get() && firstVisible > 0)
        --firstVisible;
    else if (button == nextButton.get() && nextButton->isEnabled())
        ++firstVisible;
    layOut();
}

void LabelPageComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colours::transparentBlack); }

int LabelPageComponent::totalWidth(int titleLimit) const {
    int width = 0;
    for (const auto* tab : tabs)
        width += tab->getWidthForTitle(titleLimit);
    return width;
}

// Three tabs with titles of 100 and close parts of 20 need 360; in a row of 300 the search ends at
// 80, as 3 × (80 + 20) = 300.
int LabelPageComponent::titleLimitFor(int width) const {
    if (totalWidth(0) <= width)
        return 0;
    int widest = ButtonWithCloseComponent::narrowestTitle;
    for (const auto* tab : tabs)
        widest = juce::jmax(widest, tab->getIdealWidth());
    // The largest limit that fits, found by halving; the narrowest title when none does.
    int low = ButtonWithCloseComponent::narrowestTitle, high = widest;
    while (low < high) {
        // Rounded up so that low = middle always moves on: with low 64 and high 65, rounding down
        // would give 64 again and the loop would not end.
        const int middle = (low + high + 1) / 2;
        if (totalWidth(middle) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Uses the widths the tabs have now, so the title limit must be set beforehand. Once one tab does
// not fit, the later ones stay hidden even if narrower, which keeps the order without holes: with
// widths 90, 80, 40, 20 and a space of 200, the first two show and the filler takes 30.
bool LabelPageComponent::placeTabs(int space) {
    int x = 0;
    bool lastFits = true;
    for (int i = 0; i < tabs.size(); ++i) {
        auto* tab = tabs[i];
        const bool shown = i >= firstVisible && lastFits && x + tab->getWidth() <= space;
        tab->setVisible(shown);
        if (shown) {
            tab->setBounds(x, 0, tab->getWidth(), getHeight());
            x += tab->getWidth();
        } else if (i >= firstVisible) {
            lastFits = false;
        }
    }
    filler->setBounds(x, 0, juce::jmax(0, space - x), getHeight());
    return lastFits;
}

void LabelPageComponent::resized() { showSelectedTab(); }

void LabelPageComponent::layOut() {
    const int limit = titleLimitFor(getWidth());
    for (auto* tab : tabs)
        tab->setTitleLimit(limit);

    if (totalWidth(limit) <= getWidth()) {
        firstVisible = 0;
        previousButton->setVisible(false);
        nextButton->setVisible(false);
        placeTabs(getWidth());
        return;
    }

    // Reached only with the narrowest limit, since any larger one was found to fit. The arrows are
    // squares of the row's height: a row of 500 by 24 leaves 500 - 24 - 1 - 24 = 451 for tabs.
    auto area = getLocalBounds();
    nextButton->setBounds(area.removeFromRight(getHeight()));
    area.removeFromRight(1);
    previousButton->setBounds(area.removeFromRight(getHeight()));
    const int space = area.getWidth();

    // No empty room at the end while earlier tabs are scrolled away.
    firstVisible = juce::jlimit(0, juce::jmax(0, tabs.size() - 1), firstVisible);
    const auto widthFrom = [this](int first) {
        int width = 0;
        for (int i = first; i < tabs.size(); ++i)
            width += tabs[i]->getWidth();
        return width;
    };
    // With five tabs of 90, a space of 300 and firstVisible 4, this steps back to 2: three tabs
    // take 270, a fourth would make 360.
    while (firstVisible > 0 && widthFrom(firstVisible - 1) <= space)
        --firstVisible;

    const bool lastFits = placeTabs(space);
    previousButton->setVisible(true);
    nextButton->setVisible(true);
    previousButton->setEnabled(firstVisible > 0);
    nextButton->setEnabled(!lastFits);
}

void LabelPageComponent::showSelectedTab() {
    const int index = tabs.indexOf(selectedTab);
    if (index >= 0 && index < firstVisible)
        firstVisible = index;
    layOut();
    // Scrolls right one tab at a time. The bound at index ends the loop even when the space is
    // narrower than the selected tab itself.
    while (index >= 0 && !selectedTab->isVisible() && firstVisible < index) {
        ++firstVisible;
        layOut();
    }
}

void LabelPageComponent::lookAndFeelChanged() {
    filler->setColour(juce::Label::backgroundColourId, findColour(colour_ids::pageTabBackground));
}
