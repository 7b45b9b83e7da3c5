// The multi-security chart grid: a square grid of charts (2 x 2, 3 x 3 or 4 x 4) under a tab
// bar. In the multi-security mode every cell is the same kind of chart (intraday or K-line) for
// another security: the securities of the linked code's market from that code on, the securities
// of a watch-list group (the page's block argument), or securities picked one by one; the bar
// offers "选择股票", "切换周期", "4图" and "9图". In the multi-period mode the first cell is the
// intraday chart and the others K-line charts of the same security in successive periods; the
// bar offers only "选择股票". One cell is highlighted; the arrow keys move the highlight and
// Return opens the intraday page of its security. A code from the keyboard search goes to the
// highlighted cell; a code linked from anywhere else is spread over the cells.
//
// Properties: "typeMultiStock" (0 multi-security, 1 multi-period), "componentCount" (4, 9 or
// 16), "componentName" (component_names::minuteChart intraday charts, anything else K-line
// charts).
// Message thread only.
#pragma once

#include <array>
#include <memory>

#include "frame/components/base_component.h"
#include "look/desktop/menu_keys.h"
#include "look/widgets/group_tab_bar.h"

class MultiStockComponent : public BaseComponent, public MenuByKeys {
public:
    static constexpr int maxCells = 16;
    enum GridType { multiSecurity = 0, multiPeriod = 1 };
    // Items of the period menu: 1 intraday, 2 to 9 the K-line periods.
    enum { intradayItem = 1 };

    MultiStockComponent(const juce::String& name, const juce::String& group);
    ~MultiStockComponent() override;

    // Applies a choice of the period menu (multi-security mode only) and remembers it; 0 (a
    // dismissed menu) and any item outside the menu change nothing.
    void choosePeriod(int itemId);
    // Rebuilds the grid with the number of cells (4 or 9) for the code of the first cell.
    void rebuildGrid(int count);
    // Gives the security to every cell (multi-period) or spreads the securities from it over the
    // cells (multi-security).
    void distributeCode(const juce::String& code);

    int getComponentCount() const noexcept { return componentCount; }
    int getSelectedCell() const noexcept { return selectedCell; }
    BaseComponent* getCell(int index) const { return cells[static_cast<size_t>(index)].get(); }
    juce::Rectangle<int> getCellBounds(int index) const { return cellBounds[static_cast<size_t>(index)]; }
    const juce::String& getCellType() const noexcept { return cellType; }
    int getPeriodItem() const noexcept { return period; }
    CGroupTabBarComponent* getTabBar() const noexcept { return tabBar.get(); }

    void applyProperties(const juce::var& properties) override;
    // The period chosen in the multi-security mode, for a return to the page (a page built again
    // shows the period the user left); void in the multi-period mode.
    juce::var viewState() const override;
    void restoreViewState(const juce::var& state) override;
    void refresh() override;
    void connectionReopened() override;
    void onDataReloaded() override;
    juce::String getCode() override;
    juce::String getSecurityName() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The right-click menu of the selected cell, which the grid's keys act on.
    bool openMenuByKeys() override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;

    void getGroupItems(std::vector<GroupTabItem>& items, juce::String& selectedName, int selector) override;
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;

private:
    int columns() const;
    void createCells();
    void deleteCells();
    // Remakes the cells as charts of the type (the intraday or the K-line chart, with the K-line
    // period index) for the code of the first cell.
    void switchCells(const juce::String& type, int periodIndex);
    void pickStock();
    // The security goes to the highlighted cell (multi-security) or to every cell (multi-period).
    void showInSelectedCell(const juce::String& code);
    void showPeriodMenu();
    void moveSelection(int keyCode);
    template <typename Visit>
    void forEachCell(Visit&& visit) const;

    std::unique_ptr<CGroupTabBarComponent> tabBar;
    int componentCount = 4;
    std::array<std::unique_ptr<BaseComponent>, maxCells> cells;
    std::array<juce::Rectangle<int>, maxCells> cellBounds;
    std::array<juce::String, maxCells> cellCodes;
    int selectedCell = 0;
    juce::String cellType;
    juce::var savedProperties;
    const juce::String groupName;
    int gridType = multiSecurity;
    int period = intradayItem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultiStockComponent)
};
