// The intraday chart as a page content ("MinuteView"): one security's minute chart of one to
// five days (or of one past day) with the price pane, one lower indicator pane, the time axis,
// the crosshair and its tip box, the legend, the title buttons and the indicator tabs. It follows
// security linkage (200) and past-day (206) messages, the mouse and the keys, offers a context
// menu (pages, watch lists, days, lower-pane indicator, overlays) and shows a notice for a past
// day without data, and one while the live minutes, whose first reply did not come, are asked
// for again. The lite form (layout property "isLite"; also any view that never receives
// layout properties, as the past-day dialog's) drops the title buttons, the tabs, the menu and
// most keys.
//
// The view owns its model and children; it reaches the watch lists, the recently viewed list
// and the stock picker through their installed services and does without them while none is
// installed. Message thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "look/desktop/menu_keys.h"
#include "look/widgets/btn_content.h"
#include "look/widgets/chart_notice.h"

#include "minute/chart/cross_star.h"
#include "minute/chart/minute_tips.h"
#include "minute/chart/title_strip.h"
#include "minute/data/min_data.h"
#include "minute/pane/main_block.h"
#include "minute/pane/second_block.h"

class MinuteSource;
class XCoordinate;

class MinuteView : public BaseComponent,
                   public MenuByKeys,
                   private juce::AsyncUpdater,
                   private MainBlock::Listener,
                   private CrossStar::Listener,
                   private Min_Data::Listener,
                   private M_Title_Button::Listener,
                   private BtnContent::listener {
public:
    // Lower-pane indicator codes.
    enum LowerPane { volumePane = 8, amountPane = 9, macdPane = 10 };
    static constexpr int maxOverlays = 3;

    // What the view needs from outside; each may be replaced (tests do).
    struct Services {
        // The code `step` places from the code within its market (security_lookup::find); empty
        // when there is none.
        std::function<juce::String(const juce::String& code, int step)> stepCode;
        // Shows a modal notice titled "提示".
        std::function<void(const juce::String& text)> notify;
        // Runs the stock picker; true with the picked code.
        std::function<bool(juce::String& code)> chooseStock;
    };

    // A view on the data module.
    explicit MinuteView(const juce::String& name);
    // A view on the given source, which outlives it.
    MinuteView(const juce::String& name, MinuteSource& source);
    ~MinuteView() override;

    Services& getServices() { return services; }

    void applyProperties(const juce::var& properties) override;
    // Forgets the shown minutes (the overlays' too) and asks for them again.
    void refresh() override;
    // A past day shown is asked for again as refresh does; today's minutes stay, their
    // subscriptions made again by the data module, whose first replies fill the outage in.
    void connectionReopened() override;
    void setCode(const juce::String& code) override;
    juce::String getCode() override;
    juce::String getSecurityName() override;

    void handleMessage(const juce::Message& message) override;
    void getTabNames(std::vector<juce::String>& names, juce::String& selectedName) override;
    void tabSelected(CTabBarComponent* bar, int index, juce::String text) override;

    bool isLite() const { return lite; }
    int getLowerPane() const { return lowerPane; }
    int getPageKeySpace() const { return pageKeySpace; }
    bool isInWatchList() const { return inWatchList; }
    bool isCrosshairShown() const { return crossStar->isVisible(); }
    Min_Data& getData() { return *data; }
    MainBlock& getMainBlock() { return *mainBlock; }
    SecondBlock& getLowerPaneBlock() { return *lowerPanes[0]; }
    XCoordinate& getTimeAxis() { return *timeAxis; }
    CrossStar& getCrossStar() { return *crossStar; }
    MinuteTips& getTips() { return *tips; }
    M_Title_Legend& getLegend() { return *legend; }
    // Null in the lite form.
    M_Title_Button* getTitleButtons() { return titleButtons.get(); }
    BtnContent* getIndicatorTabs() { return indicatorTabs.get(); }
    // The no-data notice while it is shown.
    juce::Label* getNoDataLabel() { return noDataNotice.shown(); }
    // The notice that the live minutes are asked for again; null while none shows.
    juce::Label* getLateNotice() { return lateNotice.shown(); }

    // The context menu as it would be shown now.
    juce::PopupMenu buildContextMenu();
    // What a context-menu result does (0, dismissed, nothing).
    void onMenuResult(int id);
    // The context menu at the crosshair, or at the centre without one; none in the lite form.
    bool openMenuByKeys() override;
    void showCross(bool show);
    void setLowerPane(int code);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

private:
    void build();
    void createLowerPane(const juce::String& formula);
    void layoutPanes(juce::Rectangle<int>& area);
    // The title buttons beside the legend, which comes first (M_Title_Button::giveWay).
    void layoutTitleRow();
    void moveCrosshair(bool left);
    // The crosshair and the time axis' label at a point of the price pane; without a point (no
    // minute to stand on) the lines stay, no axis shows a value and the tip box reads no figure.
    void placeCrosshair(std::optional<juce::Point<double>> point);
    // The axes' floating labels tell the price, change and time at a point of the minutes shown
    // when they were placed: they go with the crosshair, the security, the day and the minutes
    // forgotten on a new connection, until the pointer or the crosshair places them again.
    void hidePointerLabels();
    void changeDays(int days);
    void reloadDays();
    // Opens the context menu at the screen point.
    void showContextMenu(juce::Point<int> screenPoint);
    void pageThroughCodes(int direction);
    void refreshWatchListState();
    // Adds to or removes from the group and tells the outcome in the bubble.
    void changeWatchList(bool add, const juce::String& group);
    void handleAsyncUpdate() override;

    // MainBlock::Listener
    void legendItemsChanged(const std::vector<LegendItem>& items) override;
    // A crosshair the keys placed stays on its minute as the line moves; one the keys moved
    // while there was no minute goes to the newest minute once minutes come.
    void linePlaced() override;
    // CrossStar::Listener
    void crossMoved() override;
    // Min_Data::Listener
    // The panes and, with the crosshair up, the legend, the lower panes' titles and the tip box at
    // its minute follow the minutes as they are now (none: no figure).
    void onDataChanged() override;
    bool wantsIndexStock() override { return onlyIndexStock; }
    void requestMinutePage(const juce::String& code) override;
    void onNoData(bool hide) override;
    void onDataForgotten() override;
    void onFirstReplyLate() override;
    // M_Title_Button::Listener
    void chooseOverlaySecurity() override;
    void removeOverlay(int n) override;
    void fillOverlayMenu(juce::PopupMenu& menu) override;
    void addDay() override;
    void removeDay() override;
    void setWatchListed(bool add) override;
    // BtnContent::listener
    void itemClicked(const juce::String& name) override;

    // Declared first: destroyed after the children that read it.
    std::unique_ptr<Min_Data> data;
    juce::OwnedArray<SecondBlock> lowerPanes;
    std::unique_ptr<MainBlock> mainBlock;
    std::unique_ptr<M_Title_Legend> legend;
    std::unique_ptr<M_Title_Button> titleButtons;
    juce::Rectangle<int> titleRow;
    std::unique_ptr<XCoordinate> timeAxis;
    std::unique_ptr<CrossStar> crossStar;
    std::unique_ptr<MinuteTips> tips;
    std::unique_ptr<BtnContent> indicatorTabs;
    int lowerPane = volumePane;
    int pageKeySpace = 1;
    bool lite = true;
    bool onlyIndexStock = false;
    bool inWatchList = false;
    // The crosshair stands where the keys put it (on a minute), not at the pointer.
    bool crossFromKeys = false;
    std::map<int, juce::String> groupByMenuId;
    juce::Point<int> lastMousePosition;
    ChartNotice noDataNotice{*this};
    ChartNotice lateNotice{*this};
    Services services;
};
