// What the live runs of the drawing tools share: the whole program's K-line page ("kline.json"),
// worked as a trader works it. The toolbox is shown with the chart's "画线" button and a tool is
// picked by clicking its button (a group member through the group's arrow and its menu); every
// press, drag, release, click and key goes through the main window's peer as the X11 layer
// delivers it, so JUCE routes it to the component under the pointer (or with the keyboard focus)
// and the chart's own routing to the line layer is what is exercised. Nothing here calls the line
// manager or a line directly; what they hold is only read back, as is the security's file.
//
// The page is opened, awaited and photographed through the program's shooter (LiveShooter):
// pictures are <output>/<skin>_<name>.png in the shooter's skin.
//
// Every wait runs the message loop; a step that does not come is said on standard error and
// gives false. Message thread only; the shooter (and the main window) must outlive the LiveChart.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "drawing/key_point.h"

class CDrawItem;
class CDrawLineTools;
class CK_MainBlock;
class CLine;
class CLine_Manager;
class LiveShooter;
class Qv_KChart;

namespace drawing_live {

// One drawn object as the security's file holds it.
struct StoredLine {
    int id = 0;
    juce::uint32 colour = 0;
    float thick = 1.0f;
    int lineMode = 1;
    int period = -1;
    int right = -1;
    bool hidden = false;
    std::vector<KeyPoint> anchors;  // Time, Price and Offset
};

class LiveChart {
public:
    explicit LiveChart(LiveShooter& shooter);

    // ---- the page ----------------------------------------------------------------------------
    // Opens "kline.json" for the code, daily and unadjusted, and waits for its bars.
    bool open(const juce::String& code);
    // The open page's chart changes to the code as the keyboard search's pick sends it (a code
    // linkage); waits for its bars.
    bool switchTo(const juce::String& code);
    Qv_KChart& chart() const;
    CK_MainBlock& pricePane() const;
    CLine_Manager& lineLayer() const;
    CDrawLineTools& toolbox() const;
    LiveShooter& shooter() const { return camera; }
    // The chart with every window over it (menus, dialogs, call-outs) as "<skin>_<name>.png".
    bool shoot(const juce::String& name) const;

    // ---- places on the price pane (screen coordinates) -----------------------------------------
    int visibleBars() const;
    // The bar's open, close, high and low; index 0 is the first (leftmost) visible bar.
    double openOf(int index) const;
    double closeOf(int index) const;
    double highOf(int index) const;
    double lowOf(int index) const;
    // Where the bar's centre meets the price.
    juce::Point<int> pointAt(int index, double price) const;
    // The point of the line layer at fractions of its width and height.
    juce::Point<int> plotPoint(float xFraction, float yFraction) const;
    // Where an anchor of a drawn object stands now.
    static juce::Point<int> screenPointOf(const CLine& line, int anchor);

    // ---- the toolbox, clicked as a user does -----------------------------------------------------
    // Clicks the chart's "画线" button; waits until the toolbox shows.
    bool showToolbox();
    // Clicks "样式切换" until the toolbox has the layout (CDrawLineTools::rowMode or columnMode);
    // the pointer then rests where the X server has it.
    bool useLayout(int mode);
    // The toolbox button that picks the tool now, or the group button whose menu offers it; null
    // for none.
    CDrawItem* itemFor(int toolId) const;
    // Clicks the tool's button; a group member not shown on its button is chosen from the
    // group's menu (the arrow clicked, then the member's entry). True when the toolbox then
    // reports the tool selected (for 48, 50, 51: when the click was delivered).
    bool pickTool(int toolId);

    // ---- pointer and keys ----------------------------------------------------------------------
    // Each goes to the program's window under the pointer (the topmost showing one: a menu, a
    // dialog, a call-out, else the main window), from a press to its release to the window the
    // press went to, as X delivers them; JUCE's modal rules then apply (a press outside a menu
    // or call-out dismisses it). The messages it posts are let run (settle).
    void moveTo(juce::Point<int> screen);
    void press(juce::Point<int> screen);
    // The pointer moves with the left button held.
    void dragTo(juce::Point<int> screen);
    void release(juce::Point<int> screen);
    void click(juce::Point<int> screen);
    // Clicks until the condition holds after a click (three clicks at the most, a second given
    // to each); false, said, when it never did. For a click whose effect the run cannot go on
    // without, so that one click lost by the window system does not end the run.
    bool clickUntil(juce::Point<int> screen, const std::function<bool()>& done);
    // A press and release of the right button (the context menu's click).
    void rightClick(juce::Point<int> screen);
    void doubleClick(juce::Point<int> screen);
    // Press at from, moves in steps to to with the button held, release at to.
    void drag(juce::Point<int> from, juce::Point<int> to, int steps = 8);
    // Hovers over the point first (as a hand on a mouse does, so the cursor shows the editing
    // mode), then drags.
    void hoverAndDrag(juce::Point<int> from, juce::Point<int> to, int steps = 8);
    // The key to the component with the keyboard focus (through the focused window's peer).
    void pressKey(const juce::KeyPress& key);
    // In the popup menu open now, the entry at the index (separators count), clicked as a hand
    // does: the pointer rests on it first, then the button; waits for the menu to close. False
    // when no menu with that entry came or it did not close.
    bool chooseFromMenu(int entry);
    // The popup menu windows showing now (a menu and its open submenus count one each).
    static int menusShowing();
    // Lets the program catch up with what was just done: the events above are handled as they
    // are given, what their handlers posted runs here (letMessagesCatchUp), and a keyboard focus
    // the window system gave one of the program's windows is awaited until the program heard of
    // it. False, said, when either did not come.
    static bool settle();

    // ---- read back -------------------------------------------------------------------------------
    // The line layer's objects of the chart's current period and adjustment, in list order.
    std::vector<CLine*> linesInView() const;
    CLine* selectedLine() const;
    // Copies of the object's anchors, in order.
    static std::vector<KeyPoint> anchorsOf(const CLine& line);
    // "UserCustom/<account>/DrawLine/<code>.json" of the run folder, for the account logged in.
    juce::File linesFile(const juce::String& code) const;
    // The objects of the security's file; false (said) when it is missing or does not parse.
    bool readLinesFile(const juce::String& code, std::vector<StoredLine>& out) const;

    // ---- modal dialogs -----------------------------------------------------------------------------
    // Runs act (which opens a modal dialog) and, once the dialog's loop runs, inside (with the
    // dialog's window); inside must end the dialog. False when no dialog came.
    static bool withDialog(const std::function<void()>& act, const std::function<void(juce::Component& dialog)>& inside,
                           int timeoutMs = 5000);

private:
    // The window under the point, or the one holding the pointer while a button is down.
    juce::ComponentPeer& peerAt(juce::Point<int> screen) const;
    bool awaitBars(const juce::String& code);

    LiveShooter& camera;
    juce::Component::SafePointer<juce::Component> grabbingWindow;
    // Where the X server's pointer is parked: the screen's corner, outside every window.
    juce::Point<int> parking;
};

// The first component in root's tree (root included, depth first) for which the test holds;
// null for none.
juce::Component* findComponent(juce::Component& root, const std::function<bool(juce::Component&)>& test);
// The first showing button in root's tree with the text (blanks as written).
juce::Button* findButton(juce::Component& root, const juce::String& text);
juce::Point<int> screenCentreOf(const juce::Component& component);

// Waits (running the message loop) until the condition holds; false, with what was awaited said
// on standard error, when it did not within the time.
bool await(const char* what, const std::function<bool()>& condition, int timeoutMs = 5000);
// Says on standard error what does not hold; returns holds.
bool check(bool holds, const juce::String& what);

}  // namespace drawing_live
