// Plain Xlib and the test extension, kept apart from JUCE's headers (this file is compiled alone).
#include "real_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

namespace real_input {
namespace {

// A connection of the test's own for one burst of events, closed once the server took them.
class Connection {
public:
    // Opens the display named by the environment; the pointer is null when there is no server,
    // which callers check before use.
    Connection() : display(XOpenDisplay(nullptr)) {}
    ~Connection() {
        if (display == nullptr)
            return;
        // Xlib buffers requests, so this sends them and waits until the server has processed them;
        // that is why the functions here can return with their events already taken.
        XSync(display, False);
        XCloseDisplay(display);
    }
    // A copy would close the same display twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* const display;
};

// Finds the key that carries the symbol and strokes it. A symbol that is on no key of the current
// keyboard map types nothing.
void strokeKeysym(Display* display, KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0)
        return;
    // The shifted half of a key (upper-case letters, most punctuation) is typed with Shift held.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    // On a US keyboard 'A' and 'a' share a keycode whose unshifted symbol is 'a', so 'A' gets
    // Shift around its stroke and 'a' does not.
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
}

// The window's ancestor among the root window's children, and the root's children bottom first.
Window stackedWindowOf(Display* display, Window window, std::vector<Window>* rootChildren = nullptr) {
    // Climbs parent by parent until the next one is the root. A window inside a manager's frame
    // thus yields the frame, and an unframed one yields itself. If a query fails, the window
    // reached so far is returned.
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return window;
        if (children != nullptr)
            XFree(children);
        if (parent == 0 || parent == root) {
            // The list is copied before it is freed, since Xlib owns the memory. Its order, bottom
            // to top, is what stackedAbove() relies on.
            if (rootChildren != nullptr && XQueryTree(display, root, &root, &parent, &children, &count) != 0) {
                rootChildren->assign(children, children + count);
                if (children != nullptr)
                    XFree(children);
            }
            return window;
        }
        window = parent;
    }
}

}  // namespace

// Compares positions in the root's child list, taken once during the first climb. With children 5,
// 9, 7 from the bottom, 7 is above 5 because index 2 is greater than 0. Two windows inside one
// frame share a position, so the answer is false both ways.
bool stackedAbove(unsigned long upper, unsigned long lower) {
    Connection connection;
    if (connection.display == nullptr)
        return false;
    std::vector<Window> bottomFirst;
    const auto a = stackedWindowOf(connection.display, upper, &bottomFirst);
    const auto b = stackedWindowOf(connection.display, lower);
    const auto at = [&](Window w) { return std::find(bottomFirst.begin(), bottomFirst.end(), w); };
    return at(a) != bottomFirst.end() && at(b) != bottomFirst.end() && at(a) > at(b);
}

// With the focus set to None the server discards key strokes until some window is given the focus
// again.
void takeKeysAway() {
    Connection connection;
    if (connection.display != nullptr)
        XSetInputFocus(connection.display, None, RevertToNone, CurrentTime);
}

// Walks up from the focused window, so a focused child counts for the window around it. None and
// PointerRoot name no real window and end the walk at once.
bool hasInputFocus(unsigned long window) {
    Connection connection;
    if (connection.display == nullptr)
        return false;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(connection.display, &focused, &revert);
    while (focused != 0 && focused != PointerRoot) {
        if (focused == window)
            return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(connection.display, focused, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        // The root is turned into 0 to end the loop, so asking for the root itself gives false.
        focused = parent == root ? 0 : parent;
    }
    return false;
}

unsigned long ownerOf(unsigned long window) {
    Connection connection;
    Window owner = 0;
    if (connection.display == nullptr || XGetTransientForHint(connection.display, window, &owner) == 0)
        return 0;
    return owner;
}

bool settledAt(unsigned long window, int screenX, int screenY) {
    Connection connection;
    Display* const display = connection.display;
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    // Tests only that the property exists: reading a missing one also succeeds, but leaves its
    // type None. One unit of data is requested because the value is not used.
    const auto hasProperty = [display](Window w, const char* name) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 1, False,
                                             AnyPropertyType, &type, &format, &items, &after, &data) == Success;
        if (data != nullptr)
            XFree(data);
        return read && type != None;
    };
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return false;
    // The property on the root tells that a window manager runs, and WM_STATE that it has taken
    // this window in. Override-redirect windows bypass the manager, so waiting for WM_STATE on
    // them would never end.
    if (!attributes.override_redirect && hasProperty(root, "_NET_SUPPORTING_WM_CHECK") && !hasProperty(window, "WM_STATE"))
        return false;
    // A window has its place from its making on; it shows once mapped.
    if (attributes.map_state != IsViewable)
        return false;
    int x = 0, y = 0;
    Window child = 0;
    // Translating the window's own origin gives root coordinates even inside a frame, where the
    // position in the attributes is relative to that frame.
    return XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) == True && x == screenX &&
           y == screenY;
}

bool sizedAs(unsigned long window, int width, int height) {
    Connection connection;
    XWindowAttributes attributes{};
    return connection.display != nullptr && XGetWindowAttributes(connection.display, window, &attributes) != 0 &&
           attributes.width == width && attributes.height == height;
}

bool showsOnScreen(unsigned long window) {
    Connection connection;
    Display* const display = connection.display;
    XWindowAttributes attributes{};
    if (display == nullptr || XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable)
        return false;
    int x = 0, y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) != True)
        return false;
    const int screen = DefaultScreen(display);
    // Both edges are strict: a window 100 wide at x = -100 ends at 0 and does not show, while at x
    // = -99 one column does.
    return x < DisplayWidth(display, screen) && y < DisplayHeight(display, screen) && x + attributes.width > 0 &&
           y + attributes.height > 0;
}

bool available() {
    Connection connection;
    if (connection.display == nullptr)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Only the answer matters; the event, error and version numbers are required outputs of the
    // query.
    return XTestQueryExtension(connection.display, &eventBase, &errorBase, &major, &minor) == True;
}

namespace {

void clickButtonAt(unsigned int button, int screenX, int screenY) {
    Connection connection;
    if (connection.display == nullptr)
        return;
    // The button events carry no position, so the pointer has to be moved first. Screen -1 means
    // the one the pointer is on.
    XTestFakeMotionEvent(connection.display, -1, screenX, screenY, CurrentTime);
    XTestFakeButtonEvent(connection.display, button, True, CurrentTime);
    XTestFakeButtonEvent(connection.display, button, False, CurrentTime);
}

}  // namespace

void moveTo(int screenX, int screenY) {
    Connection connection;
    if (connection.display != nullptr)
        XTestFakeMotionEvent(connection.display, -1, screenX, screenY, CurrentTime);
}

void clickAt(int screenX, int screenY) { clickButtonAt(Button1, screenX, screenY); }

void rightClickAt(int screenX, int screenY) { clickButtonAt(Button3, screenX, screenY); }

void type(const std::string& text) {
    Connection connection;
    if (connection.display == nullptr)
        return;
    // Latin-1 symbols have the same numbers as their characters: 'a' is 0x61 in both. Going
    // through unsigned char keeps a negative char from being sign-extended into a different
    // symbol.
    for (const char c : text)
        strokeKeysym(connection.display, static_cast<KeySym>(static_cast<unsigned char>(c)));
}

void pressKey(const char* keyName) {
    Connection connection;
    if (connection.display == nullptr)
        return;
    const KeySym symbol = XStringToKeysym(keyName);
    if (symbol != NoSymbol)
        strokeKeysym(connection.display, symbol);
}

// The pressed state belongs to the server and outlasts this connection, so each call with down
// true needs a later one with down false. Unknown names and symbols without a key do nothing.
void holdKey(const char* keyName, bool down) {
    Connection connection;
    if (connection.display == nullptr)
        return;
    const KeySym symbol = XStringToKeysym(keyName);
    const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(connection.display, symbol) : 0;
    if (code != 0)
        XTestFakeKeyEvent(connection.display, code, down ? True : False, CurrentTime);
}

void pressKeyWith(const char* heldKeyName, const char* keyName) {
    Connection connection;
    if (connection.display == nullptr)
        return;
    const KeySym held = XStringToKeysym(heldKeyName), symbol = XStringToKeysym(keyName);
    const KeyCode heldCode = held != NoSymbol ? XKeysymToKeycode(connection.display, held) : 0;
    // Both names are checked before the first press, so an unknown name cannot leave the held key
    // down.
    if (heldCode == 0 || symbol == NoSymbol)
        return;
    XTestFakeKeyEvent(connection.display, heldCode, True, CurrentTime);
    strokeKeysym(connection.display, symbol);
    XTestFakeKeyEvent(connection.display, heldCode, False, CurrentTime);
}

}  // namespace real_input
