// The drawing toolbox: the one floating panel per process from which the user picks a drawing
// tool or command. Ten group buttons (each with an arrow that opens a menu of the group's other
// tools) and seven single buttons (text note, free-hand pen, delete one, delete all, hide/show,
// layout switch, settings), in a single row (the initial layout) or in two columns.
//
// It draws nothing on the chart. It keeps its buttons' selection and reports a newly selected
// drawing tool or the delete-one command on toolSignal and the commands 46, 48 and 50 on
// commandSignal (the line manager connects both); the free-hand pen is its own: it opens the pen
// overlay and the pen's panel in its parent. The tool default styles (LineOptionMgr) live from the toolbox's construction to
// its destruction, so LineOption.json is read when the first toolbox is made and written when
// it goes.
//
// Message thread only; the singleton holder's lock guards its creation.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

class Brush;
class CSetBrush;
class CDrawLineTools;

// One entry of the toolbox table.
struct ToolItemInfo {
    int imageIndex = 0;
    int toolId = 0;
    juce::String caption;
    int group = 0;
    juce::Image normal, hover, pressed;
};

// One button of the toolbox: a single tool or command, or a group of tools showing the one
// last chosen.
class CDrawItem : public juce::Component, public juce::Button::Listener {
public:
    static constexpr int rowLayout = 2;
    static constexpr int columnLayout = 1;

    // A single item (members empty) or a group item (members: the group, current = the first).
    CDrawItem(CDrawLineTools& owner, const ToolItemInfo& current, std::vector<ToolItemInfo> members);
    ~CDrawItem() override;

    bool isSelected() const { return selected; }
    int getToolId() const { return current.toolId; }
    // Selection without notification.
    void select();
    void deselect();
    void setLayout(int layout) { itemLayout = layout; }
    int getItemWidth() const;
    int getItemHeight() const;
    bool isGroup() const { return !members.empty(); }
    // Re-cuts the icons from the toolbox's strips (after a skin change).
    void refreshImages();

    // The group menu's result: makes that member current and clicks it; 0 or an unknown id
    // changes nothing but the arrow's state.
    void chooseFromMenu(int result);
    juce::PopupMenu buildGroupMenu() const;
    // The receiver of the group menu's result (JUCE deletes it after the menu): chooseFromMenu
    // while the item exists, nothing after.
    juce::ModalComponentManager::Callback* makeMenuCallback(juce::PopupMenu menu);
    juce::Button& getMainButton() { return *mainButton; }
    juce::Button* getArrowButton() { return arrowButton.get(); }

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    void applyMainImages();
    void applyArrowImages();

    CDrawLineTools& owner;
    bool selected = false;
    int itemLayout = rowLayout;
    ToolItemInfo current;
    std::vector<ToolItemInfo> members;
    std::unique_ptr<juce::ImageButton> mainButton;
    std::unique_ptr<juce::ImageButton> arrowButton;
    // Set while this item exists, so a menu closed after the item went does nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CDrawItem)
};

class CDrawLineTools : public juce::Component, public juce::Button::Listener {
public:
    static constexpr int rowMode = 0;
    static constexpr int columnMode = 1;

    CDrawLineTools();
    ~CDrawLineTools() override;

    JUCE_DECLARE_SINGLETON(CDrawLineTools, false)

    // Size of the current layout (the chart truncates them).
    float getPanelWidth() const;
    float getPanelHeight() const;
    int getLayoutMode() const { return layoutMode; }
    // The first selected item's tool that is not the hide/show command; -1 for none.
    int getSelectedToolId() const;
    // Selects every unselected item of the id (every item for -1), without notification.
    void selectTool(int id);
    // Deselects every selected item of the id (every item for -1), without notification.
    void deselectTool(int id);
    CDrawItem* findItem(int id) const;
    const std::vector<std::unique_ptr<CDrawItem>>& getItems() const { return items; }

    // The pen overlay and its panel, null while the pen is closed.
    Brush* getFreehand() const { return freehand.get(); }
    CSetBrush* getFreehandPanel() const { return freehandPanel.get(); }
    void closeFreehand();

    boost::signals2::connection connectCommandSignal(const std::function<void(int)>& slot) {
        return commandSignal.connect(slot);
    }
    boost::signals2::connection connectToolSignal(const std::function<void(int)>& slot) {
        return toolSignal.connect(slot);
    }

    // Called by an item: deselects every item but that one.
    void deselectOthers(CDrawItem& keep);
    // Called by an item after its main button was clicked.
    void onItemClicked(CDrawItem& item);
    void switchLayout();

    // The icon strips and pictures of the current skin.
    const juce::Image& getNormalStrip() const { return normalStrip; }
    const juce::Image& getHoverStrip() const { return hoverStrip; }
    const juce::Image& getPressedStrip() const { return pressedStrip; }
    static juce::Image skinImage(int id);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void buttonClicked(juce::Button*) override;

private:
    void buildItemTable();
    void buildItems(int mode);
    void loadStrips();
    void applyCloseImages();
    void openFreehand(CDrawItem& item);
    void placeFreehandPanel();
    void toggleFreehand();
    juce::Point<int> freehandPanelPosition(const CDrawItem& item) const;

    int layoutMode = rowMode;
    std::vector<ToolItemInfo> table;
    std::vector<std::unique_ptr<CDrawItem>> items;
    std::map<int, std::vector<ToolItemInfo>> groups;
    std::unique_ptr<juce::ImageButton> closeButton;
    std::unique_ptr<Brush> freehand;
    std::unique_ptr<CSetBrush> freehandPanel;
    juce::Image normalStrip, closeNormal, hoverStrip, pressedStrip, closeOver;
    boost::signals2::signal<void(int)> commandSignal;
    boost::signals2::signal<void(int)> toolSignal;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CDrawLineTools)
};
