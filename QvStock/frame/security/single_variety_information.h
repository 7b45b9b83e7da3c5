// The single-security side column: a stack of panels about one security, from the top the
// five-level order book, the quote details and a last panel that the tab bar switches (at first
// tick-by-tick trades, for the first tab), registered under the names of component_names. It
// follows the security of the linkage messages it receives: for an index it drops the order book
// and the first three tabs. Every message it receives also goes, directly, to each visible panel.
//
// Properties ("Archive" of the layout leaf), besides those of BaseComponent ("SelectorPos" makes
// the tab bar):
//  "CombineName"     the tab names; for an index the first three are not offered
//  "CombineContent"  one object per tab: "ContentName" (the intraday or K-line chart, the
//                    tick-by-tick or price table, the financial summary or a web page with its
//                    "url"; a suffix after "_" makes the registered name) and its properties
// Message thread only.
#pragma once

#include <memory>
#include <vector>

#include "frame/components/base_component.h"

// Stacks panels from the top: each but the last takes its preferred height, the last the rest.
class LayerComponent : public juce::Component {
public:
    // The height the stack needs: every panel's preferred height (the last one's at least).
    int neededHeight() const;
    // Nothing for an empty list.
    void setLayers(const std::vector<BaseComponent*>& panels);
    // Puts the panel in the last place; nothing for null or while there are no panels.
    void replaceTopLayer(BaseComponent* panel);
    const std::vector<BaseComponent*>& getLayers() const noexcept { return layers; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    std::vector<BaseComponent*> layers;
};

class SingleVarietyInformation : public BaseComponent {
public:
    // Tabs an index does not offer.
    static constexpr int tabsHiddenForIndex = 3;

    explicit SingleVarietyInformation(const juce::String& name);
    ~SingleVarietyInformation() override;

    // Puts the content of the shown tab in the last place; for an index the shown tabs start at
    // the fourth content. An index outside the tabs, or a content type it cannot show, changes
    // nothing.
    void showTab(int index);

    const LayerComponent& getLayer() const noexcept { return *layer; }
    // Scrolls the stack where the column is lower than the stack needs (a small window).
    juce::Viewport& getViewport() const noexcept { return *viewport; }
    const std::vector<juce::String>& getShownTabNames() const noexcept { return shownTabNames; }

    void applyProperties(const juce::var& properties) override;
    void refresh() override;
    void connectionReopened() override;
    void onDataReloaded() override;

    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void handleMessage(const juce::Message& message) override;

    void getTabNames(std::vector<juce::String>& names, juce::String& selectedName) override;
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;

private:
    void followSecurity();
    // How many of the tab names are not offered now.
    int hiddenTabs() const;
    template <typename Visit>
    void forEachVisiblePanel(Visit&& visit) const;

    std::vector<std::unique_ptr<BaseComponent>> panels;
    std::unique_ptr<LayerComponent> layer;
    std::unique_ptr<juce::Viewport> viewport;
    std::vector<juce::String> tabNames;
    std::vector<juce::String> shownTabNames;
    juce::var combineContent;
    juce::String currentCode;
    // The entry of "CombineContent" the last panel shows; the panel made at construction stands
    // for the first.
    int shownContent = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SingleVarietyInformation)
};
