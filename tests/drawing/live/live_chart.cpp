/*
 * Drives the running program as a user would: it opens a chart page, sends pointer and key events
 * to the program's windows, and reads the drawn lines back from the line layer and from their JSON
 * file. Places are worked out in screen coordinates from bars, prices or components, and peerAt()
 * then picks the window that gets the event. The pointer and key methods end in settle(), so the
 * next step meets a program that has caught up. open() has to succeed before anything that uses
 * chart(). Failed waits and checks write to the error stream and return false.
 */
#include "live_chart.h"

#include <algorithm>
#include <typeinfo>
#include <iostream>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>

#include "frame/components/component_messages.h"
#include "look/dialogs/common_dialog.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_content.h"
#include "drawing/draw_line_tools.h"
#include "drawing/drawing_files.h"
#include "drawing/line.h"
#include "drawing/line_manager.h"
#include "kline/chart/k_chart.h"
#include "test_support/live_shooter.h"
#include "test_support/pointer_script.h"
#include "test_support/screenshot_program.h"

namespace drawing_live {

namespace {


// Lite charts are passed over, so a small chart that comes earlier in the tree does not hide the
// full one. A null root, as before a page exists, gives null.
Qv_KChart* fullChartIn(juce::Component* root) {
    if (root == nullptr)
        return nullptr;
    return dynamic_cast<Qv_KChart*>(findComponent(*root, [](juce::Component& c) {
        auto* chart = dynamic_cast<Qv_KChart*>(&c);
        return chart != nullptr && !chart->isLite();
    }));
}

// The index counts from the first visible bar: with the view beginning at bar 200, index 3 is bar
// 203.
_KLINEDATA barOf(const Qv_KChart& chart, int index) {
    _KLINEDATA bar{};
    auto& data = chart.getData();
    data.getBar(data.getBeginIndex() + index, bar);
    return bar;
}

// The entries of a popup menu window, top to bottom.
std::vector<juce::Component*> menuEntries(juce::Component& menuWindow) {
    std::vector<juce::Component*> entries;
    for (auto* child : menuWindow.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            entries.push_back(child);
    // The child order need not be the order on screen, so the entries are sorted by their height
    // in the window; chooseFromMenu() picks by that position.
    std::sort(entries.begin(), entries.end(),
              [](const juce::Component* a, const juce::Component* b) { return a->getY() < b->getY(); });
    return entries;
}

// The position of the id among the menu's items; -1 when it has none.
int menuIndexOf(const juce::PopupMenu& menu, int id) {
    // Separators and headings are counted too, and submenus are not entered, so the result is a
    // position in this one menu.
    int index = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next(); ++index)
        if (it.getItem().itemID == id)
            return index;
    return -1;
}

}  // namespace

// Runs the message loop until the condition holds or the time is up; only the failure is written
// out.
bool await(const char* what, const std::function<bool()>& condition, int timeoutMs) {
    if (waitFor(condition, timeoutMs))
        return true;
    std::cerr << "did not come: " << what << "\n";
    return false;
}

bool check(bool holds, const juce::String& what) {
    if (!holds)
        std::cerr << "does not hold: " << what << "\n";
    return holds;
}

// Tests the root first and then goes depth first, so a parent that matches wins over its children.
// Null when nothing matches.
juce::Component* findComponent(juce::Component& root, const std::function<bool(juce::Component&)>& test) {
    if (test(root))
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findComponent(*child, test))
            return found;
    return nullptr;
}

// A hidden button with the same text is skipped, as a user could not click it.
juce::Button* findButton(juce::Component& root, const juce::String& text) {
    return dynamic_cast<juce::Button*>(findComponent(root, [&text](juce::Component& c) {
        auto* button = dynamic_cast<juce::Button*>(&c);
        return button != nullptr && button->isShowing() && button->getButtonText() == text;
    }));
}

juce::Point<int> screenCentreOf(const juce::Component& component) { return component.getScreenBounds().getCentre(); }

LiveChart::LiveChart(LiveShooter& shooter) : camera(shooter) {
    // The X server's own pointer stays where it started (the screen's middle) and a window that
    // opens or closes over it makes X report it there, with no button held: a press of ours
    // would end at that place. It is parked in the screen's corner, outside every window.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    // A rectangle's bottom right corner lies just outside it: a screen of 1920 by 1080 parks the
    // pointer at (1919, 1079).
    parking = display->totalArea.getBottomRight() - juce::Point<int>(1, 1);
    juce::Desktop::setMousePosition(parking);
    await("the pointer parked in the screen's corner", [this] { return juce::Desktop::getMousePosition() == parking; });
}

// ---- the page ------------------------------------------------------------------------------------

bool LiveChart::open(const juce::String& code) {
    if (!camera.open("kline.json", code) || !awaitBars(code))
        return false;
    // The page may come up in another period. The bars are awaited before this is asked, since
    // chart() needs a chart on the page, and again after the change.
    if (chart().getPeriodIndex() != kline::kDayPeriod) {
        chart().changePeriod(kline::kDayPeriod);
        return awaitBars(code);
    }
    return true;
}

bool LiveChart::switchTo(const juce::String& code) {
    // The address is kept to show that the same chart object lives on, so references to it stay
    // good over the change.
    auto* shown = &chart();
    sendCodeLinkageMessage(component_names::keyboardSearch, code, {}, {}, 0);
    return awaitBars(code) && check(&chart() == shown, "the page keeps its chart over the security change");
}

bool LiveChart::awaitBars(const juce::String& code) {
    // The chart is looked up afresh on each try, as the page may still be loading. The line layer
    // must have taken the new code as well, or lines would be drawn for the security shown before.
    // Ten visible bars are not enough; it takes eleven.
    return camera.await("the bars of " + code, [this, &code] {
        auto* found = fullChartIn(camera.content().getPage());
        return found != nullptr && found->getCode() == code && found->getData().getVisibleCount() > 10 &&
               found->getPricePane().getLineLayer() != nullptr && found->getPricePane().getLineLayer()->getCode() == code;
    });
}

bool LiveChart::shoot(const juce::String& name) const { return camera.shootWithWindows(chart(), name); }

// Callers must have opened a page: the assertion works in debug builds only, and the reference is
// taken from the pointer either way.
Qv_KChart& LiveChart::chart() const {
    auto* found = fullChartIn(camera.content().getPage());
    jassert(found != nullptr);
    return *found;
}

CK_MainBlock& LiveChart::pricePane() const { return chart().getPricePane(); }

CLine_Manager& LiveChart::lineLayer() const { return *pricePane().getLineLayer(); }

CDrawLineTools& LiveChart::toolbox() const { return *CDrawLineTools::getInstance(); }

// ---- places ----------------------------------------------------------------------------------------

int LiveChart::visibleBars() const { return chart().getData().getVisibleCount(); }

double LiveChart::openOf(int index) const { return barOf(chart(), index).KaiPanJia; }
double LiveChart::closeOf(int index) const { return barOf(chart(), index).ShouPanJia; }
double LiveChart::highOf(int index) const { return barOf(chart(), index).ZuiGaoJia; }
double LiveChart::lowOf(int index) const { return barOf(chart(), index).ZuiDiJia; }

// Goes through the chart's own conversion: an anchor with the bar's time and the price gets its
// position from the price pane, and that position, local to the line layer, is turned into screen
// pixels. The point thus matches where the chart draws this price.
juce::Point<int> LiveChart::pointAt(int index, double price) const {
    auto& data = chart().getData();
    KeyPoint anchor;
    anchor.Time = data.getBarTime(data.getBeginIndex() + index);
    anchor.Offset = 0;
    anchor.Price = price;
    pricePane().keyPointToScreen(&anchor);
    return lineLayer().localPointToGlobal(anchor.position).roundToInt();
}

// The fractions run from 0 at the left or top to 1 at the right or bottom: 0.5 and 0.25 in a layer
// of 300 by 200 give (150, 50) within it.
juce::Point<int> LiveChart::plotPoint(float xFraction, float yFraction) const {
    const auto& layer = lineLayer();
    return layer.localPointToGlobal(juce::Point<float>(layer.getWidth() * xFraction, layer.getHeight() * yFraction))
        .roundToInt();
}

// The anchor counts from 0 and must exist; it is not checked here.
juce::Point<int> LiveChart::screenPointOf(const CLine& line, int anchor) {
    const auto& points = line.getLineData().KeyPoints;
    return line.localPointToGlobal(points[static_cast<std::size_t>(anchor)]->position).roundToInt();
}

// ---- the toolbox ---------------------------------------------------------------------------------

bool LiveChart::showToolbox() {
    auto* buttons = chart().getTitleButtons();
    if (!check(buttons != nullptr, "the chart has its title buttons"))
        return false;
    click(screenCentreOf(buttons->getDrawButton()));
    return await("the toolbox shown", [this] { return toolbox().isShowing(); });
}

bool LiveChart::useLayout(int mode) {
    // Each pick of the layout command moves on to another layout, so it is repeated, at most
    // twice, and not at all when the mode is already there.
    for (int attempt = 0; attempt < 2 && toolbox().getLayoutMode() != mode; ++attempt)
        pickTool(drawing_tools::layoutCommand);
    // The toolbox shrinks away from under the pointer, which then stands over the chart. The X
    // server, whose pointer is parked, reports its own place at a moment of its choosing; the
    // pointer goes there now, so that no picture depends on that moment.
    moveTo(parking);
    return check(toolbox().getLayoutMode() == mode, "the toolbox's layout is " + juce::String(mode));
}

CDrawItem* LiveChart::itemFor(int toolId) const {
    // A tool with a button of its own is found directly. Otherwise the groups' menus are searched,
    // and the group that lists the tool is returned although it shows another one.
    if (auto* item = toolbox().findItem(toolId))
        return item;
    for (const auto& item : toolbox().getItems())
        if (item->isGroup() && menuIndexOf(item->buildGroupMenu(), toolId) >= 0)
            return item.get();
    return nullptr;
}

bool LiveChart::pickTool(int toolId) {
    auto* item = itemFor(toolId);
    if (!check(item != nullptr, "the toolbox has a button for tool " + juce::String(toolId)))
        return false;
    // A group button shows one of its tools. When that is another one, the wanted tool is chosen
    // from the menu behind the arrow; when it is already the wanted one, a click on the button
    // itself will do.
    if (item->getToolId() != toolId) {
        const int entry = menuIndexOf(item->buildGroupMenu(), toolId);
        click(screenCentreOf(*item->getArrowButton()));
        if (!chooseFromMenu(entry))
            return false;
    } else {
        click(screenCentreOf(item->getMainButton()));
    }
    settle();
    // The commands deselect themselves (the hide/show command keeps what the click gave it).
    using namespace drawing_tools;
    if (toolId == deleteAllCommand || toolId == settingsCommand || toolId == layoutCommand || toolId == hideShowCommand)
        return true;
    return check(toolbox().getSelectedToolId() == toolId, "the toolbox reports tool " + juce::String(toolId));
}

// ---- pointer and keys ------------------------------------------------------------------------------

juce::ComponentPeer& LiveChart::peerAt(juce::Point<int> screen) const {
    // From press to release the events stay with the window that was pressed, even when the
    // pointer leaves it, as with a real held button. A window that has lost its peer no longer
    // counts.
    if (grabbingWindow != nullptr && grabbingWindow->getPeer() != nullptr)
        return *grabbingWindow->getPeer();
    // The modal windows (a menu, a call-out, a dialog) lie over the rest, the latest on top; the
    // desktop's order does not tell which of the other windows a raised one covers.
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i) {
        auto* window = juce::Component::getCurrentlyModalComponent(i)->getTopLevelComponent();
        if (window->isShowing() && window->getPeer() != nullptr && window->getScreenBounds().contains(screen))
            return *window->getPeer();
    }
    auto& desktop = juce::Desktop::getInstance();
    // JUCE keeps the desktop's components from back to front, so the loop runs from the end.
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        auto* window = desktop.getComponent(i);
        if (window != nullptr && window->isShowing() && window->getPeer() != nullptr &&
            window->getScreenBounds().contains(screen))
            return *window->getPeer();
    }
    // A point outside all windows, such as the parking place, goes to the chart's window.
    return *chart().getPeer();
}

bool LiveChart::settle() {
    // A window shown, raised or closed moves the keyboard focus, and the X server reports that
    // later on its own connection, which the marker does not follow; a menu that opens while the
    // program still counts itself in the background closes itself. So when the server (asked
    // directly) has the focus on one of the program's windows, the loop runs until the program
    // has heard it. (The other way round is no condition: when the focused window is destroyed,
    // the focus leaves it unreported, and the program counts itself in the foreground for good.)
    return letMessagesCatchUp() && await("the program told that one of its windows has the keyboard focus", [] {
               // With no focused window there is nothing to wait for and the condition holds at
               // once.
               for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
                   if (juce::ComponentPeer::getPeer(i)->isFocused())
                       return juce::Process::isForegroundProcess();
               return true;
           });
}

void LiveChart::moveTo(juce::Point<int> screen) {
    PointerScript::moveTo(peerAt(screen), screen);
    settle();
}

void LiveChart::press(juce::Point<int> screen) {
    auto& peer = peerAt(screen);
    // The window is noted before the event goes out, because the press may open another window at
    // this point, and the drag and release still belong to this one.
    grabbingWindow = &peer.getComponent();
    PointerScript::press(peer, screen);
    settle();
}

void LiveChart::dragTo(juce::Point<int> screen) {
    // The last argument tells the script that the button is held during the move.
    PointerScript::moveTo(peerAt(screen), screen, true);
    settle();
}

void LiveChart::release(juce::Point<int> screen) {
    // The peer is chosen while the grab still holds; cleared first, a release outside the pressed
    // window would go to whatever lies there. The grab ends before the event, as the release may
    // close the window.
    auto& peer = peerAt(screen);
    grabbingWindow = nullptr;
    PointerScript::release(peer, screen);
    settle();
}

void LiveChart::click(juce::Point<int> screen) {
    // The move comes first, so the component under the pointer sees it arrive before the press.
    moveTo(screen);
    press(screen);
    release(screen);
}

// Tries up to three times and gives each click one second. An effect slower than that gets a
// second click, so it suits actions that a repeated click does not undo.
bool LiveChart::clickUntil(juce::Point<int> screen, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        click(screen);
        if (waitFor(done, 1000))
            return true;
        std::cerr << "note: a click at " << screen.toString() << " had no effect; clicked again\n";
    }
    return check(false, "a click at " + screen.toString() + " takes effect");
}

void LiveChart::rightClick(juce::Point<int> screen) {
    moveTo(screen);
    // The peer is taken once: the press may open a menu under the pointer, and the release must
    // still reach the window that was pressed.
    auto& peer = peerAt(screen);
    // The first event holds the right button and is the press; the second holds none and is the
    // release. JUCE's current modifiers are set along with each, for code that asks them instead
    // of the event.
    for (const auto mods : {juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), juce::ModifierKeys()}) {
        juce::ModifierKeys::currentModifiers = mods;
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, peer.globalToLocal(screen.toFloat()), mods,
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              juce::Time::currentTimeMillis());
    }
    settle();
}

int LiveChart::menusShowing() {
    // JUCE names its popup menu windows "menu".
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();
    // A submenu is a window of its own and counts separately.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing() && window->getName() == "menu")
            ++count;
    return count;
}

void LiveChart::doubleClick(juce::Point<int> screen) {
    moveTo(screen);
    // The four events go to one peer with no settle() between them, because the time it takes
    // could stretch the two clicks beyond what JUCE counts as a double click.
    auto& peer = peerAt(screen);
    PointerScript::press(peer, screen);
    PointerScript::release(peer, screen);
    PointerScript::press(peer, screen);
    PointerScript::release(peer, screen);
    settle();
}

void LiveChart::drag(juce::Point<int> from, juce::Point<int> to, int steps) {
    press(from);
    // Multiplying before dividing makes the last step land exactly on the target: from (0, 0) to
    // (100, 50) in 4 steps the pointer passes (25, 12), (50, 25), (75, 37) and (100, 50). With no
    // steps it is just a press and a release.
    for (int i = 1; i <= steps; ++i)
        dragTo(from + (to - from) * i / steps);
    release(to);
}

void LiveChart::hoverAndDrag(juce::Point<int> from, juce::Point<int> to, int steps) {
    // Starting one pixel aside makes the second move a real one, so what lies under the point is
    // hovered before it is pressed.
    moveTo(from + juce::Point<int>(1, 0));
    moveTo(from);
    drag(from, to, steps);
}

void LiveChart::pressKey(const juce::KeyPress& key) {
    juce::ComponentPeer* peer = nullptr;
    // The key goes to the window of the focused component; without one, to the topmost modal
    // window, and failing that to the chart's.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        peer = focused->getPeer();
    if (peer == nullptr) {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        peer = modal != nullptr && modal->getPeer() != nullptr ? modal->getPeer() : chart().getPeer();
    }
    peer->handleKeyPress(key);
    settle();
}

bool LiveChart::chooseFromMenu(int entry) {
    juce::Component* menu = nullptr;
    if (!await("a menu", [&menu, entry] {
            menu = juce::Component::getCurrentlyModalComponent();
            // A menu is told from a dialog by not being a TopLevelWindow. It must also have enough
            // entries: entry counts from 0, so entry 2 needs three of them.
            return menu != nullptr && dynamic_cast<juce::TopLevelWindow*>(menu) == nullptr &&
                   static_cast<int>(menuEntries(*menu).size()) > entry;
        }))
        return false;
    // Here the time is the condition: a menu takes no release of the button in its first 250 ms
    // (so that the click that opened it chooses nothing), and it tells no one when they are over.
    letMessagesRun(300);
    const auto at = screenCentreOf(*menuEntries(*menu)[static_cast<std::size_t>(entry)]);
    // The pointer comes from one pixel below, so the menu sees it move onto the entry before the
    // press.
    moveTo(at + juce::Point<int>(0, 1));
    moveTo(at);
    press(at);
    release(at);
    return await("the menu closed", [] {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        // A dialog may have been open beneath the menu and is modal again afterwards, so that too
        // means the menu is closed.
        return modal == nullptr || dynamic_cast<juce::TopLevelWindow*>(modal) != nullptr;
    });
}

// ---- read back -------------------------------------------------------------------------------------

std::vector<CLine*> LiveChart::linesInView() const {
    // The pointers are borrowed from the layer, which goes on owning the lines; they are good only
    // while the lines exist.
    std::vector<CLine*> inView;
    for (const auto& line : lineLayer().getLines())
        if (lineLayer().isInView(*line))
            inView.push_back(line.get());
    return inView;
}

// Null when no line is selected.
CLine* LiveChart::selectedLine() const { return lineLayer().getSelectedLine().get(); }

std::vector<KeyPoint> LiveChart::anchorsOf(const CLine& line) {
    // The anchors are copied, so a set taken before a drag can be compared with one taken after
    // it.
    std::vector<KeyPoint> anchors;
    for (const auto& anchor : line.getLineData().KeyPoints)
        anchors.push_back(*anchor);
    return anchors;
}

juce::File LiveChart::linesFile(const juce::String& code) const {
    return drawing_files::linesFile(drawing_files::drawLineFolder(), code);
}

bool LiveChart::readLinesFile(const juce::String& code, std::vector<StoredLine>& out) const {
    out.clear();
    const auto file = linesFile(code);
    if (!check(file.existsAsFile(), file.getFullPathName() + " exists"))
        return false;
    // A missing key or a value of the wrong type throws, just as broken JSON does, and becomes a
    // failed check here. Lines read before the error stay in out, so its contents count only when
    // the result is true.
    try {
        boost::property_tree::ptree document;
        std::istringstream text(file.loadFileAsString().toStdString());
        boost::property_tree::read_json(text, document);
        for (const auto& element : document.get_child("qv_lines")) {
            const auto& node = element.second;
            StoredLine line;
            line.id = node.get<int>("Id");
            line.colour = node.get<juce::uint32>("Color");
            line.thick = node.get<float>("Thick");
            line.lineMode = node.get<int>("LineMode");
            line.period = node.get<int>("timePeriod");
            line.right = node.get<int>("recoveryRight");
            line.hidden = node.get<bool>("IsHide");
            for (const auto& anchor : node.get_child("KeyPoints")) {
                KeyPoint point;
                point.Time = anchor.second.get<std::int64_t>("Time");
                point.Price = anchor.second.get<double>("Price");
                point.Offset = anchor.second.get<int>("Offset");
                line.anchors.push_back(point);
            }
            out.push_back(line);
        }
    } catch (const std::exception& e) {
        return check(false, file.getFullPathName() + " reads: " + e.what());
    }
    return true;
}

// ---- modal dialogs -------------------------------------------------------------------------------

bool LiveChart::withDialog(const std::function<void()>& act, const std::function<void(juce::Component&)>& inside,
                           int timeoutMs) {
    bool came = false, ended = true;
    // The dialog's modal loop keeps act() from returning, so the steps inside must run from this
    // hook. It captures locals by reference, which holds because it is removed before this method
    // returns.
    CQvCommonDialog::setModalLoopHook([&came, &ended, &inside](CQvCommonDialog& dialog) {
        came = true;
        settle();
        // The steps may delete the dialog; the safe pointer then turns null, which counts as
        // ended.
        juce::Component::SafePointer<CQvCommonDialog> open(&dialog);
        inside(dialog);
        // A dialog the steps did not end would hold the run for ever: it is ended, as a failure.
        if (!waitFor([&open] { return open == nullptr || !open->isCurrentlyModal(); }, 2000)) {
            ended = false;
            auto* modal = juce::Component::getCurrentlyModalComponent();
            std::cerr << "still open: " << open->getName() << ", modal: " << (modal ? typeid(*modal).name() : "none")
                      << " of " << juce::Component::getNumCurrentlyModalComponents() << "\n";
            // A menu left open over the dialog would stay modal, so the menus are dismissed before
            // the dialog itself is ended.
            juce::PopupMenu::dismissAllActiveMenus();
            open->exitModalState(0);
        }
    });
    act();
    // This covers a dialog that opens only after act() has returned; if one has already come, it
    // passes at once.
    waitFor([&came] { return came; }, timeoutMs);
    CQvCommonDialog::setModalLoopHook(nullptr);
    // ended starts out true, so when no dialog came only the first check fails and is written out.
    return check(came, "a dialog opened") && check(ended, "the steps in the dialog ended it");
}

}  // namespace drawing_live
