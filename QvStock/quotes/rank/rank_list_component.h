// The ranking board: nine ranking panes of one market in a 3 x 3 grid above a tab bar of seven
// markets. A pane is never shorter than its title, its header and five rows: where the board is
// too low for that (a small window) the grid scrolls. Applying a market re-subscribes every pane; the board's security is the row last
// clicked in any pane or, until then, the row selected in the first pane (its top entry, the
// day's biggest gainer, until the user chooses another row there).
//
// Message thread only (the page framework calls connectionReopened there too).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "frame/components/base_component.h"
#include "quotes/rank/rank_component.h"

namespace RankList {

class CRankListComponent : public BaseComponent, public CRankComponent::Listener {
public:
    static constexpr int paneCount = 9;
    static constexpr int marketCount = 7;
    static constexpr int leastPaneHeight = CRankComponent::titleHeight + CRankComponent::tableHeaderHeight +
                                           5 * CRankComponent::tableRowHeight + 2;

    explicit CRankListComponent(const juce::String& name, BlockFeed& blocks = BlockFeed::dataModule());
    ~CRankListComponent() override;

    // Shows the market of the path in every pane; an empty path does nothing.
    void setMarketBlock(const juce::String& path);
    // setMarketBlock, then toggles the tab of the market whose path equals it, when one does.
    void selectMarketByPath(const juce::String& path);

    static const std::array<juce::String, marketCount>& marketPaths();
    const juce::String& getBlockPath() const noexcept { return blockPath; }
    CRankComponent& getPane(int index) { return *panes[static_cast<size_t>(index)]; }
    CTabBarComponent& getMarketBar() { return *marketBar; }
    juce::Viewport& getGrid() { return grid; }

    // juce::Component
    void lookAndFeelChanged() override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;
    // BaseComponent
    void applyProperties(const juce::var& properties) override;
    void connectionReopened() override;
    juce::String getCode() override;
    // TabBarListener
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;
    // CRankComponent::Listener
    void codeClicked(const juce::String& code) override;

private:
    void layOutPanes(juce::Rectangle<int> area);

    // The panes lie on the grid's content; both outlive them.
    juce::Component gridContent;
    juce::Viewport grid;
    std::vector<std::unique_ptr<CRankComponent>> panes;
    std::unique_ptr<CTabBarComponent> marketBar;
    juce::String blockPath;
    juce::String currentCode;

    JUCE_DECLARE_NON_COPYABLE(CRankListComponent)
};

}  // namespace RankList
