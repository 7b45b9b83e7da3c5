// The command buttons at the right end of the chart's title row (full chart only), left to right:
// "学指标" (hidden until the owner shows it), "除复权", "画线", "指标参数", "叠加", "窗口" and the
// watch-list button. The row decides nothing: a click either opens a small menu or goes to the
// listener (the chart), and so does a chosen menu item. Menu item ids carry the action in
// id / 100 and its parameter in id % 100.
//
// The watch-list button flips its caption on a click before the listener hears of it; the
// listener sets the caption the store answered with setWatchState.
//
// Message thread only. The listener is not owned. A menu that closes after the row is gone, or
// after its listener was taken away, does nothing.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"
#include "look/widgets/title_button.h"

class Title_Buttons : public juce::Component, public juce::Button::Listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The overlay menu's "叠加指定品种".
        virtual void addOverlay() = 0;
        // An item the listener added in fillOverlayMenu (id overlayItemBase + index).
        virtual void removeOverlay(int index) = 0;
        // Appends the listener's items to the overlay menu, which holds "叠加指定品种" already.
        virtual void fillOverlayMenu(juce::PopupMenu& menu) = 0;
        // The watch-list button was clicked: true after "加自选" became "删自选", false after the
        // reverse.
        virtual void setInWatchList(bool added) = 0;
        virtual void showDrawingTools() = 0;
        virtual void showIndicatorSettings() = 0;
        // 0 ("一图", the price pane alone) to 8 ("九图").
        virtual void setSubPaneCount(int count) = 0;
        virtual int getSubPaneCount() = 0;
        // 0 unadjusted, 1 forward, 2 backward.
        virtual void setPriceAdjustment(int mode) = 0;
        virtual int getPriceAdjustment() = 0;
        virtual void showIndicatorUsage() = 0;
    };

    // Menu item ids.
    static constexpr int addOverlayItem = 15;
    static constexpr int adjustmentItemBase = 300;
    static constexpr int paneCountItemBase = 400;
    static constexpr int overlayItemBase = 1600;

    static constexpr int rowHeight = 20;
    // The fixed buttons and the learn button as wide as its text needs.
    int getPreferredWidth() const;
    // The buttons shown now, side by side.
    int getShownWidth() const;

    // The legend comes first: in a title row `rowWidth` wide beside a legend that needs
    // `legendWidth`, the buttons hide whole while the legend needs their room, in this order:
    // 学指标 (a lesson, also offered by the indicator tabs' 指标视频), 除复权 (Ctrl+N, Ctrl+V, Ctrl+B),
    // 窗口 (Alt+1 to Alt+9), 叠加, 指标参数, 画线. The watch-list button always stays. Lays the row
    // out again; the owner gives it getShownWidth().
    void giveWay(int rowWidth, int legendWidth);

    Title_Buttons();
    ~Title_Buttons() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // "删自选" when in the list, else "加自选".
    void setWatchState(bool inList);
    // Whether the learn button belongs in the row; it shows while the legend leaves it room.
    void setLearnIndicatorVisible(bool visible);

    // The menus as a click opens them; empty while no listener is set (the overlay menu holds
    // its own item then).
    juce::PopupMenu makeWindowMenu();
    juce::PopupMenu makeOverlayMenu();
    juce::PopupMenu makeAdjustmentMenu();
    // What a menu of this row does with its result; it holds the row by a safe pointer, so a
    // result after the row's deletion does nothing.
    std::function<void(int)> menuResultHandler();
    // Hands a chosen menu item to the listener; nothing without a listener or for 0 (dismissed)
    // and ids of no action.
    void onMenuResult(int result);

    titleButton& getWatchButton() { return *watchButton; }
    titleButton& getWindowButton() { return *windowButton; }
    titleButton& getOverlayButton() { return *overlayButton; }
    titleButton& getParamsButton() { return *paramsButton; }
    titleButton& getDrawButton() { return *drawButton; }
    titleButton& getAdjustButton() { return *adjustButton; }
    SubHvButton& getLearnButton() { return *learnButton; }

    void buttonClicked(juce::Button* button) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    void createButtons();
    // The learn button's pictures and colours of the current skin.
    void applyLearnButtonSkin();
    void showMenu(juce::PopupMenu menu, juce::Button& button);
    int learnButtonWidth() const;
    // The buttons that may give way, in the order they do, with their widths (the learn button
    // only while it belongs in the row).
    std::vector<std::pair<juce::Component*, int>> givingOrder() const;
    void applyGivingWay();

    Listener* listener = nullptr;
    std::unique_ptr<titleButton> watchButton;
    std::unique_ptr<titleButton> windowButton;
    std::unique_ptr<titleButton> overlayButton;
    std::unique_ptr<titleButton> paramsButton;
    std::unique_ptr<titleButton> drawButton;
    std::unique_ptr<titleButton> adjustButton;
    std::unique_ptr<SubHvButton> learnButton;
    bool learnWanted = false;
    int hiddenCount = 0;
};
