/*
 * Builds the floating toolbox of drawing tools and reports what the user picks. A static table is
 * grouped into CDrawItem buttons, whose clicks come back to onItemClicked; that sends toolSignal
 * for drawing tools, sends commandSignal for some commands and handles layout and freehand itself.
 * An item's selected flag and its button's toggle state must change together, and the owner clears
 * the other items before it acts on a pick. The freehand overlay and its settings panel are
 * siblings of the toolbox in the parent, so moving, hiding or relaying out the toolbox has to
 * carry them along.
 */
#include "drawing/draw_line_tools.h"

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_mgr.h"
#include "drawing/brush.h"
#include "drawing/line.h"
#include "drawing/line_option.h"
#include "look/text/utf8.h"

JUCE_IMPLEMENT_SINGLETON(CDrawLineTools)

namespace {

constexpr int titleHeight = 30;
constexpr int itemGap = 6;
constexpr int columnRowHeight = 40;
constexpr int freehandPanelWidth = 84;
constexpr int freehandPanelHeight = 66;

enum ImageIds { normalStripId = 8, hoverStripId = 9, arrowNormalId = 10, arrowOverId = 11, closeNormalId = 12, closeOverId = 13 };

// imageIndex counts square icons along the strips, and toolId is the number the signals carry. The
// first row of a group supplies the tool its button shows at the start.
struct TableRow {
    int group, imageIndex, toolId;
    const char* caption;
};

// Groups 1 to 10 become one group button each; every entry of group 11 is a button of its own.
const TableRow toolTable[] = {
    {1, 0, 2, "直线"}, {1, 1, 1, "线段"}, {1, 2, 3, "箭头"}, {1, 3, 4, "射线"}, {1, 4, 7, "水平线"},
    {1, 5, 8, "垂直线"}, {2, 7, 5, "平行直线"}, {2, 8, 6, "价格通道线"}, {2, 9, 52, "线性回归线"},
    {2, 6, 53, "线性回归带"}, {2, 10, 54, "回归通道"}, {2, 11, 55, "标准差通道"}, {2, 12, 56, "上升通道"},
    {2, 13, 57, "下降通道"}, {3, 15, 58, "三浪线"}, {3, 16, 59, "五浪线"}, {3, 17, 60, "八浪线"},
    {3, 18, 61, "头肩底"}, {3, 14, 62, "M头W底"}, {4, 19, 9, "圆弧线"}, {4, 20, 10, "圆或椭圆"},
    {4, 21, 11, "斐波纳契圆"}, {4, 22, 12, "多圆弧"}, {4, 23, 13, "抛物线"}, {4, 24, 14, "三点曲线"},
    {4, 25, 15, "正弦线"}, {4, 26, 16, "对数螺旋线"}, {5, 27, 18, "黄金分割线"}, {5, 28, 19, "黄金分割A"},
    {5, 29, 20, "黄金分割B"}, {5, 30, 21, "百分比线"}, {5, 31, 23, "幅度尺"}, {5, 32, 17, "波浪尺"},
    {5, 33, 25, "度量目标"}, {5, 34, 26, "解消点"}, {6, 36, 37, "等周期线"}, {6, 37, 38, "斐波拉契周期线"},
    {6, 38, 39, "自由斐氏线"}, {6, 39, 40, "斐波纳契时间"}, {6, 40, 41, "自由周期"}, {6, 41, 42, "时间尺"},
    {6, 42, 43, "周期尺"}, {6, 43, 44, "对称线"}, {6, 35, 45, "对称角度线"}, {7, 44, 29, "矩形"},
    {7, 45, 30, "时空矩形"}, {7, 46, 31, "箱体线"}, {7, 47, 32, "三角形"}, {7, 48, 33, "平行四边形"},
    {8, 49, 63, "江恩角度线"}, {8, 50, 64, "江恩箱"}, {8, 51, 65, "速阻线"}, {9, 52, 66, "安德鲁音叉线"},
    {9, 53, 67, "多通道线"}, {9, 54, 68, "栅形线"}, {9, 55, 69, "江恩网络"}, {10, 56, 35, "上涨标记"},
    {10, 57, 36, "下跌标记"}, {11, 58, 34, "文字标注"}, {11, 64, 70, "随笔"}, {11, 59, 47, "删除线"},
    {11, 60, 48, "删除所有线"}, {11, 61, 46, "隐藏|显示"}, {11, 62, 51, "样式切换"}, {11, 63, 50, "风格设置"},
};

// Icons are squares as high as the strip: at a height of 24, index 3 is cut from x = 72. A strip
// that failed to load gives a null image.
juce::Image cut(const juce::Image& strip, int index) {
    const int h = strip.getHeight();
    if (!strip.isValid() || h <= 0)
        return {};
    return strip.getClippedImage({h * index, 0, h, h});
}

void cutIcons(ToolItemInfo& info, const CDrawLineTools& tools) {
    info.normal = cut(tools.getNormalStrip(), info.imageIndex);
    info.hover = cut(tools.getHoverStrip(), info.imageIndex);
    info.pressed = cut(tools.getPressedStrip(), info.imageIndex);
}

// Hands a group menu's result to the item that opened it, while that item exists.
class PopupCallback : public juce::ModalComponentManager::Callback {
public:
    PopupCallback(CDrawItem& item, std::shared_ptr<bool> alive, juce::PopupMenu menu)
        : item(item), alive(std::move(alive)), menu(std::move(menu)) {}
    void modalStateFinished(int result) override {
        // The lock succeeds while the item still owns the shared flag, so a menu that closes after
        // its item was deleted does nothing. The test is for the flag's existence, not its value.
        if (auto live = alive.lock())
            item.chooseFromMenu(result);
    }

private:
    CDrawItem& item;
    std::weak_ptr<bool> alive;
    juce::PopupMenu menu;
};

}  // namespace

juce::Image CDrawLineTools::skinImage(int id) {
    // Asks for the manager without creating one; style 0 serves when there is none.
    auto* mgr = CLookAndFeelMgr::getInstanceWithoutCreating();
    return loadEmbeddedSkinImage(mgr != nullptr ? mgr->getStyle() : 0, id);
}

// ---- CDrawItem

CDrawItem::CDrawItem(CDrawLineTools& owner, const ToolItemInfo& info, std::vector<ToolItemInfo> groupMembers)
    : owner(owner), current(info), members(std::move(groupMembers)) {
    mainButton = std::make_unique<juce::ImageButton>();
    // The button flips its own toggle state on a click, before buttonClicked flips selected to
    // match.
    mainButton->setClickingTogglesState(true);
    mainButton->addListener(this);
    mainButton->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible(*mainButton);
    applyMainImages();
    if (isGroup()) {
        arrowButton = std::make_unique<juce::ImageButton>();
        arrowButton->addListener(this);
        arrowButton->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible(*arrowButton);
        applyArrowImages();
    }
}

CDrawItem::~CDrawItem() { *alive = false; }

void CDrawItem::applyMainImages() {
    // The first argument keeps the button's size as it is, so the layout alone sets it in resized.
    mainButton->setImages(false, true, true, current.normal, 0.7f, {}, current.hover, 1.0f, {}, current.pressed,
                          1.0f, {});
    mainButton->setTooltip(current.caption);
}

void CDrawItem::applyArrowImages() {
    const auto normal = CDrawLineTools::skinImage(arrowNormalId);
    const auto over = CDrawLineTools::skinImage(arrowOverId);
    arrowButton->setImages(false, true, true, normal, 0.7f, {}, over, 1.0f, {}, over, 1.0f, {});
}

void CDrawItem::refreshImages() {
    // current is a copy of a member, so its icons have to be cut again on their own. The members'
    // icons serve as menu images.
    for (auto& m : members)
        cutIcons(m, owner);
    cutIcons(current, owner);
    applyMainImages();
    if (arrowButton != nullptr)
        applyArrowImages();
}

// Sets the flag and the toggle without a notification, so buttonClicked does not run and no signal
// goes out.
void CDrawItem::select() {
    selected = true;
    mainButton->setToggleState(true, juce::dontSendNotification);
}

void CDrawItem::deselect() {
    selected = false;
    mainButton->setToggleState(false, juce::dontSendNotification);
}

int CDrawItem::getItemWidth() const {
    int width = current.normal.getWidth();
    if (isGroup())
        width += CDrawLineTools::skinImage(arrowNormalId).getWidth();
    return width;
}

int CDrawItem::getItemHeight() const { return current.normal.getHeight(); }

void CDrawItem::resized() {
    mainButton->setBounds(0, 0, current.normal.getWidth(), current.normal.getHeight());
    if (arrowButton != nullptr)
        arrowButton->setBounds(mainButton->getRight(), mainButton->getY(),
                               CDrawLineTools::skinImage(arrowNormalId).getWidth(), current.normal.getHeight());
}

// Tool ids double as menu ids, which lets chooseFromMenu find the member from the result. The tool
// already on the button is left out.
juce::PopupMenu CDrawItem::buildGroupMenu() const {
    juce::PopupMenu menu;
    for (const auto& m : members)
        if (m.toolId != current.toolId)
            menu.addItem(juce::PopupMenu::Item(m.caption).setID(m.toolId).setImage(
                std::make_unique<juce::DrawableImage>(m.normal)));
    return menu;
}

void CDrawItem::buttonClicked(juce::Button* button) {
    if (button == mainButton.get()) {
        selected = !selected;
        // A click that releases a tool leaves the others alone, while hide/show clears them in
        // both directions. This comes before onItemClicked, so the owner finds the other items
        // already released.
        if (current.toolId == drawing_tools::hideShowCommand || selected)
            owner.deselectOthers(*this);
        owner.onItemClicked(*this);
        return;
    }
    if (button != arrowButton.get())
        return;
    // The arrow stays lit while the menu is open; chooseFromMenu puts it out, whatever the result.
    if (members.size() >= 2)
        arrowButton->setToggleState(true, juce::dontSendNotification);
    auto menu = buildGroupMenu();
    const auto arrowOnScreen = arrowButton->getScreenBounds();
    const auto toolboxOnScreen = owner.getScreenBounds();
    // An empty rectangle marks the point where the menu opens: right of the toolbox in the column
    // layout, below it in the row layout.
    juce::Rectangle<int> target = itemLayout == columnLayout
                                      ? juce::Rectangle<int>(toolboxOnScreen.getRight(), arrowOnScreen.getY(), 0, 0)
                                      : juce::Rectangle<int>(arrowOnScreen.getX(), toolboxOnScreen.getBottom(), 0, 0);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(target).withStandardItemHeight(30),
                       makeMenuCallback(menu));
}

juce::ModalComponentManager::Callback* CDrawItem::makeMenuCallback(juce::PopupMenu menu) {
    // JUCE takes ownership of the callback and deletes it once the menu has closed.
    return new PopupCallback(*this, alive, std::move(menu));
}

void CDrawItem::chooseFromMenu(int result) {
    if (arrowButton != nullptr)
        arrowButton->setToggleState(false, juce::dontSendNotification);
    // A dismissed menu reports 0, which no tool id uses, so the loop then finds nothing and the
    // button keeps its tool.
    for (const auto& m : members) {
        if (m.toolId != result)
            continue;
        current = m;
        applyMainImages();
        // Imitates a click on the main button: the toggle is set here, and selected is cleared so
        // that buttonClicked flips it to true. A tool picked from the menu thus ends up selected
        // even if the button was selected before.
        mainButton->setToggleState(true, juce::dontSendNotification);
        selected = false;
        buttonClicked(mainButton.get());
        return;
    }
}

// ---- CDrawLineTools

CDrawLineTools::CDrawLineTools() {
    // The table has to be filled first, as buildItems makes the buttons from it.
    buildItemTable();
    buildItems(rowMode);
    LineOptionMgr::getInstance();
}

CDrawLineTools::~CDrawLineTools() {
    closeFreehand();
    items.clear();
    commandSignal.disconnect_all_slots();
    toolSignal.disconnect_all_slots();
    // Ends the instance that the constructor brought up, so the line options last no longer than
    // the toolbox.
    LineOptionMgr::deleteInstance();
    // Without this the singleton's pointer would go on naming a deleted toolbox.
    clearSingletonInstance();
}

void CDrawLineTools::buildItemTable() {
    table.clear();
    for (const auto& row : toolTable) {
        ToolItemInfo info;
        info.group = row.group;
        info.imageIndex = row.imageIndex;
        info.toolId = row.toolId;
        info.caption = utf8(row.caption);
        table.push_back(info);
    }
}

void CDrawLineTools::loadStrips() {
    normalStrip = skinImage(normalStripId);
    hoverStrip = skinImage(hoverStripId);
    // Pressed icons come from the same strip as the hover icons.
    pressedStrip = skinImage(hoverStripId);
    closeNormal = skinImage(closeNormalId);
    closeOver = skinImage(closeOverId);
}

void CDrawLineTools::applyCloseImages() {
    closeButton->setImages(false, true, true, closeNormal, 1.0f, {}, closeOver, 1.0f, {}, closeOver, 1.0f, {});
}

void CDrawLineTools::buildItems(int mode) {
    layoutMode = mode;
    setAlwaysOnTop(true);
    loadStrips();
    closeButton = std::make_unique<juce::ImageButton>();
    addAndMakeVisible(*closeButton);
    applyCloseImages();
    closeButton->addListener(this);

    // Icons are cut before an entry is copied into its group, because the copies held by the items
    // carry the images with them.
    groups.clear();
    for (auto& entry : table) {
        cutIcons(entry, *this);
        groups[entry.group].push_back(entry);
    }
    for (const auto& [group, entries] : groups) {
        if (group == 11) {
            for (const auto& entry : entries) {
                items.push_back(std::make_unique<CDrawItem>(*this, entry, std::vector<ToolItemInfo>{}));
                // Listening to the item and its children lets a drag that starts on one of these
                // buttons move the toolbox.
                items.back()->addMouseListener(this, true);
                addAndMakeVisible(*items.back());
            }
        } else {
            // The front entry is passed twice over: as the tool shown and among the members, so it
            // can be chosen again after another has replaced it.
            items.push_back(std::make_unique<CDrawItem>(*this, entries.front(), entries));
            addAndMakeVisible(*items.back());
        }
    }
    for (auto& item : items)
        item->setLayout(mode == columnMode ? CDrawItem::columnLayout : CDrawItem::rowLayout);
}

// In a row, each item adds its width and a gap of 6 to a margin of 8 + 2, so two items of 30 and
// 42 need 94. In columns, the width depends on the icon height alone: 24 gives 80.
float CDrawLineTools::getPanelWidth() const {
    const int h = normalStrip.getHeight();
    if (layoutMode == columnMode)
        return static_cast<float>(2 * h + 14 + 18);
    int width = 8;
    for (const auto& item : items)
        width += item->getItemWidth() + itemGap;
    return static_cast<float>(width + 2);
}

float CDrawLineTools::getPanelHeight() const {
    if (layoutMode == columnMode) {
        // An odd item takes a row of its own. The table yields 17 items, ten groups and seven
        // single buttons, so 9 rows and a height of 9 * 40 + 30 = 390.
        const int rows = (static_cast<int>(items.size()) + 1) / 2;
        return static_cast<float>(rows * columnRowHeight + titleHeight);
    }
    return 70.0f;
}

// Hide/show is passed over, so its lit button does not count as a tool. With nothing else selected
// the result is -1.
int CDrawLineTools::getSelectedToolId() const {
    for (const auto& item : items)
        if (item->isSelected() && item->getToolId() != drawing_tools::hideShowCommand)
            return item->getToolId();
    return -1;
}

// An id of -1 selects every item. A group matches only by the tool on its button, not by those in
// its menu, and other selected items stay as they are.
void CDrawLineTools::selectTool(int id) {
    for (auto& item : items)
        if (!item->isSelected() && (id == -1 || item->getToolId() == id))
            item->select();
}

void CDrawLineTools::deselectTool(int id) {
    for (auto& item : items)
        if (item->isSelected() && (id == -1 || item->getToolId() == id))
            item->deselect();
}

// Compares the tool each item shows now, so one waiting in a group's menu gives null. The freehand
// pen has its own button and is found at any time.
CDrawItem* CDrawLineTools::findItem(int id) const {
    for (const auto& item : items)
        if (item->getToolId() == id)
            return item.get();
    return nullptr;
}

void CDrawLineTools::deselectOthers(CDrawItem& keep) {
    for (auto& item : items)
        if (item.get() != &keep)
            item->deselect();
}

void CDrawLineTools::onItemClicked(CDrawItem& item) {
    const int id = item.getToolId();
    using namespace drawing_tools;
    if (freehand != nullptr) {
        if (id == freehandPen && freehand->isVisible()) {
            // Settings and delete-all release the pen but leave the overlay open. The next click
            // on the pen then selects it again and keeps the overlay; only a click that releases
            // the pen closes it.
            if (!item.isSelected())
                closeFreehand();
            return;
        }
        // Picking or releasing a drawing tool, or the delete-line tool, ends the freehand overlay;
        // the four commands named here leave it. A pen whose overlay is hidden also closes it, and
        // the switch below opens a fresh one.
        if (id == freehandPen || (id != layoutCommand && id != hideShowCommand && id != settingsCommand &&
                                  id != deleteAllCommand))
            closeFreehand();
    }
    switch (id) {
        case layoutCommand:
            // A layout switch is a single action, so its button does not stay down. The panel is
            // placed only after the toolbox has its new bounds, from which its position is worked
            // out.
            item.deselect();
            switchLayout();
            placeFreehandPanel();
            return;
        case hideShowCommand:
            // The button is not released here, so it keeps the toggle state the click gave it.
            commandSignal(id);
            toggleFreehand();
            return;
        case settingsCommand:
        case deleteAllCommand:
            // Released before the signal, so a slot that asks for the selected tool does not get
            // this command.
            item.deselect();
            commandSignal(id);
            return;
        case deleteLineCommand:
            // Picked, it ends an object still being placed, as picking a drawing tool does.
            if (item.isSelected())
                toolSignal(id);
            return;
        case freehandPen:
            openFreehand(item);
            return;
        // Releasing a drawing tool sends nothing; slots hear of picks alone.
        default:
            if (item.isSelected())
                toolSignal(id);
    }
}

void CDrawLineTools::switchLayout() {
    // The mode and the items' layouts change first, because the panel size and resized depend on
    // the mode. The top left corner stays where it is.
    layoutMode = layoutMode == columnMode ? rowMode : columnMode;
    for (auto& item : items)
        item->setLayout(layoutMode == columnMode ? CDrawItem::columnLayout : CDrawItem::rowLayout);
    setBounds(getX(), getY(), static_cast<int>(getPanelWidth()), static_cast<int>(getPanelHeight()));
}

// The panel is a sibling of the toolbox, so the item's position inside the toolbox is added to the
// toolbox's own position in the parent.
juce::Point<int> CDrawLineTools::freehandPanelPosition(const CDrawItem& item) const {
    if (layoutMode == columnMode)
        return {getRight(), getY() + item.getY()};
    return {getX() + item.getX(), getBottom()};
}

void CDrawLineTools::openFreehand(CDrawItem& item) {
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    freehand = std::make_unique<Brush>();
    parent->addAndMakeVisible(*freehand);
    freehand->setAlwaysOnTop(true);
    // Both new components are placed behind the toolbox, and the overlay then behind the panel.
    // From front to back the order is toolbox, panel, overlay, so the full-size overlay covers
    // neither set of controls.
    freehand->toBehind(this);
    freehand->setBounds(parent->getLocalBounds());
    // The panel's callbacks hold this bare pointer, so the panel must not be used once its overlay
    // is gone; closeFreehand drops both together.
    Brush* overlay = freehand.get();
    freehandPanel = std::make_unique<CSetBrush>([overlay](float width) { overlay->setStrokeWidth(width); },
                                                [overlay](juce::uint32 argb) { overlay->setStrokeColour(argb); });
    parent->addAndMakeVisible(*freehandPanel);
    freehandPanel->setAlwaysOnTop(true);
    freehandPanel->setBounds(juce::Rectangle<int>(freehandPanelWidth, freehandPanelHeight)
                                 .withPosition(freehandPanelPosition(item)));
    freehandPanel->toBehind(this);
    freehand->toBehind(freehandPanel.get());
}

void CDrawLineTools::placeFreehandPanel() {
    auto* pen = findItem(drawing_tools::freehandPen);
    if (freehand == nullptr || freehandPanel == nullptr || pen == nullptr)
        return;
    // The click on the layout button released the pen, while its overlay is still there, so the
    // pen is selected again.
    pen->select();
    freehandPanel->setTopLeftPosition(freehandPanelPosition(*pen));
}

void CDrawLineTools::toggleFreehand() {
    if (freehand == nullptr || freehandPanel == nullptr)
        return;
    // Both are hidden only when both are showing; any other mix brings both back, so they cannot
    // stay out of step.
    if (freehand->isVisible() && freehandPanel->isVisible()) {
        freehand->setVisible(false);
        freehandPanel->setVisible(false);
        return;
    }
    // The hide/show click released the pen through deselectOthers, so it is selected again when
    // its overlay returns.
    if (auto* pen = findItem(drawing_tools::freehandPen))
        pen->select();
    freehand->setVisible(true);
    freehandPanel->setVisible(true);
}

void CDrawLineTools::closeFreehand() {
    freehand.reset();
    freehandPanel.reset();
}

// Events may come from child buttons, so they are converted to the toolbox's coordinates before
// the dragger uses them.
void CDrawLineTools::mouseDown(const juce::MouseEvent& e) { dragger.startDraggingComponent(this, e.getEventRelativeTo(this)); }

void CDrawLineTools::mouseDrag(const juce::MouseEvent& e) {
    dragger.dragComponent(this, e.getEventRelativeTo(this), &constrainer);
}

// Hiding the toolbox, by the close button or otherwise, ends freehand drawing, since its overlay
// lives in the parent and would stay on screen.
void CDrawLineTools::visibilityChanged() {
    if (isVisible())
        return;
    if (auto* pen = findItem(drawing_tools::freehandPen))
        pen->deselect();
    closeFreehand();
}

void CDrawLineTools::lookAndFeelChanged() {
    // The strips have to be loaded first, as each item cuts its new icons from them.
    loadStrips();
    for (auto& item : items)
        item->refreshImages();
    if (closeButton != nullptr)
        applyCloseImages();
}

void CDrawLineTools::paint(juce::Graphics& g) {
    auto& lf = getLookAndFeel();
    const auto bounds = getLocalBounds();
    g.setColour(lf.findColour(colour_ids::toolboxTitleBackground));
    // The strip painted here has the same height that resized trims off before it places the
    // items.
    g.fillRect(bounds.withHeight(titleHeight));
    g.setColour(lf.findColour(colour_ids::toolboxBackground));
    g.fillRect(bounds.withTrimmedTop(titleHeight));
    g.setColour(lf.findColour(colour_ids::toolboxBorder));
    g.drawRect(bounds, 1);
    const juce::Font titleFont(19.0f, juce::Font::plain);
    const juce::String title = utf8("画线");
    g.setFont(titleFont);
    g.setColour(lf.findColour(colour_ids::toolboxTitleText));
    g.drawText(title, 12, 0, titleFont.getStringWidth(title), titleHeight, juce::Justification::centredLeft, true);
}

void CDrawLineTools::resized() {
    // With the full height and width as minimum amounts, a drag cannot push any part of the
    // toolbox over an edge. They are set anew here because the size changes with the layout.
    constrainer.setMinimumOnscreenAmounts(getHeight(), getWidth(), getHeight(), getWidth());
    const int w = closeNormal.getWidth();
    closeButton->setBounds(getWidth() - 1 - w, 1, w, w);
    if (layoutMode == rowMode) {
        // A panel height of 70 less the title and two margins of 8 leaves 24 for the items. The
        // first starts at x = 8; if it is 42 wide, the next starts at 56.
        auto area = getLocalBounds().withTrimmedTop(titleHeight).reduced(8);
        int x = area.getX();
        for (auto& item : items) {
            item->setBounds(x, area.getY(), item->getItemWidth(), area.getHeight());
            x += item->getItemWidth() + itemGap;
        }
    } else {
        auto area = getLocalBounds().withTrimmedTop(titleHeight);
        juce::Rectangle<int> row;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Even indexes open a new row, and odd ones share it in the right-hand column. Item 3
            // therefore goes in the second row at x = 45, with y = 30 + 40 + 8 = 78.
            if (i % 2 == 0)
                row = area.removeFromTop(columnRowHeight).reduced(8);
            auto& item = items[i];
            item->setBounds(i % 2 == 0 ? 6 : 45, row.getY(), item->getItemWidth(), item->getItemHeight());
        }
    }
    if (auto* parent = getParentComponent(); parent != nullptr && freehand != nullptr)
        freehand->setBounds(parent->getLocalBounds());
}

// Keeps the settings panel beside the pen's button while the toolbox is dragged. The overlay fills
// the parent and need not follow.
void CDrawLineTools::moved() {
    auto* pen = findItem(drawing_tools::freehandPen);
    if (freehandPanel != nullptr && pen != nullptr)
        freehandPanel->setTopLeftPosition(freehandPanelPosition(*pen));
}

void CDrawLineTools::buttonClicked(juce::Button* button) {
    // Hiding is enough here: visibilityChanged then releases the pen and closes the overlay, and
    // the toolbox itself is kept.
    if (button == closeButton.get())
        setVisible(false);
}
