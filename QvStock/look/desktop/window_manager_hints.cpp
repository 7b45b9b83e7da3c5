// The X11 headers come in through JUCE's own, with the symbols JUCE loaded.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "look/desktop/window_manager_hints.h"

namespace {

::Window nativeWindow(juce::Component& window) {
    // A component that is not on the desktop has no peer. The zero handle returned then is the
    // sign on which the functions below return without touching the X server.
    auto* peer = window.getPeer();
    return peer != nullptr ? reinterpret_cast<::Window>(peer->getNativeHandle()) : ::Window{};
}

::Display* display() { return juce::XWindowSystem::getInstance()->getDisplay(); }

// The flags of the window's size hints as the X server holds them now; 0 when it holds none.
long sizeHintFlags(::Display* connection, ::Window handle) {
    // Asks for one 32-bit item from the start of the property, because the flags are the first
    // field of the size hints. A missing property or one of another type gives no items, and so 0.
    auto* x11 = juce::X11Symbols::getInstance();
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (x11->xGetWindowProperty(connection, handle, XA_WM_NORMAL_HINTS, 0, 1, False, XA_WM_SIZE_HINTS, &type, &format,
                                &items, &remaining, &data) != Success)
        return 0;
    long flags = 0;
    // Xlib hands over items of format 32 as an array of long, whatever the width of a long, hence
    // the cast to long and not to a 32-bit type.
    if (data != nullptr && format == 32 && items >= 1)
        flags = reinterpret_cast<const long*>(data)[0];
    // Xlib allocates the data, so it is freed here even when its format or item count was not
    // usable.
    if (data != nullptr)
        x11->xFree(data);
    return flags;
}

}  // namespace

void tellMinimumSize(juce::Component& window, int minimumWidth, int minimumHeight) {
    const auto handle = nativeWindow(window);
    if (handle == ::Window{})
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // The structure comes zeroed, or null when memory is short, and belongs to this function until
    // xFree.
    auto* hints = x11->xAllocSizeHints();
    if (hints == nullptr)
        return;
    // What JUCE said last (the window's place and size), with the minimum beside it.
    const auto bounds = window.getScreenBounds() * window.getPeer()->getPlatformScaleFactor();
    // Setting the hints replaces the whole property, so place and size go out again with the
    // minimum. The flags say which fields count: a field filled without its flag would be ignored.
    hints->flags = USPosition | USSize | PMinSize;
    hints->x = bounds.getX();
    hints->y = bounds.getY();
    hints->width = bounds.getWidth();
    hints->height = bounds.getHeight();
    hints->min_width = minimumWidth;
    hints->min_height = minimumHeight;
    x11->xSetWMNormalHints(display(), handle, hints);
    x11->xFree(hints);
    // Xlib buffers requests; without the flush this one could wait there until something else
    // sends the buffer.
    x11->xFlush(display());
}

void tellShowsWithoutTheKeys(juce::Component& window) {
    const auto handle = nativeWindow(window);
    if (handle == ::Window{})
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // The time of the user's last work in the window: none yet.
    const long never = 0;
    // A property of format 32 is passed as an array of long, so the value is a long and the count
    // is 1. A user time of 0 asks the manager not to focus the window when it is mapped.
    x11->xChangeProperty(display(), handle, x11->xInternAtom(display(), "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                         PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
    x11->xFlush(display());
}

void tellMaximised(juce::Component& window, bool maximised) {
    const auto handle = nativeWindow(window);
    if (handle == ::Window{})
        return;
    juce::XWindowSystem::getInstance()->setMaximised(handle, maximised);
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xFlush(display());
}

// Only opens and registers the second connection; no window is watched and no minimum told until
// windowMovedOrResized is first called.
MinimumSizeKeeper::MinimumSizeKeeper(juce::Component& window_, int minimumWidth_, int minimumHeight_)
    : window(window_), minimumWidth(minimumWidth_), minimumHeight(minimumHeight_) {
    auto* x11 = juce::X11Symbols::getInstance();
    auto* opened = x11->xOpenDisplay(nullptr);
    if (opened == nullptr)
        return;
    connection = opened;
    socket = x11->xConnectionNumber(opened);
    // The weak pointer is tested before any member is used, since this may already be gone when
    // the callback runs.
    juce::LinuxEventLoop::registerFdCallback(socket, [this, kept = std::weak_ptr<bool>(alive)](int) {
        if (!kept.expired())
            readEvents();
    });
}

MinimumSizeKeeper::~MinimumSizeKeeper() {
    if (connection == nullptr)
        return;
    // Unregistered before the connection is closed, because closing frees the socket's number,
    // which the system may then give to another file.
    juce::LinuxEventLoop::unregisterFdCallback(socket);
    juce::X11Symbols::getInstance()->xCloseDisplay(static_cast<::Display*>(connection));
}

void MinimumSizeKeeper::windowMovedOrResized() {
    tellMinimumSize(window, minimumWidth, minimumHeight);
    // The minimum is told on each call, but the server is asked for events only when the native
    // window is a new one: a hundred calls during one resize select once.
    const auto handle = nativeWindow(window);
    if (connection == nullptr || handle == ::Window{} || handle == watched)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    auto* watching = static_cast<::Display*>(connection);
    // An event mask belongs to one client and window. Selecting on this connection leaves the mask
    // JUCE set on its own connection as it is.
    x11->xSelectInput(watching, handle, PropertyChangeMask);
    x11->xFlush(watching);
    watched = handle;
}

void MinimumSizeKeeper::readEvents() {
    auto* x11 = juce::X11Symbols::getInstance();
    auto* watching = static_cast<::Display*>(connection);
    bool hintsChanged = false;
    // Emptied completely, because Xlib may read several events from the socket at once, and those
    // left in its queue would not make the socket ready again. Five changes in one batch end in a
    // single look at the hints.
    while (x11->xPending(watching) > 0) {
        XEvent event;
        x11->xNextEvent(watching, &event);
        // The mask brings changes of other properties too, such as the title, and events of a
        // window watched earlier may still arrive; neither counts.
        if (event.type == PropertyNotify && event.xproperty.window == watched &&
            event.xproperty.atom == XA_WM_NORMAL_HINTS)
            hintsChanged = true;
    }
    // Telling the minimum changes the hints once more; they then hold it and nothing follows.
    if (hintsChanged && watched == nativeWindow(window) && (sizeHintFlags(watching, watched) & PMinSize) == 0)
        tellMinimumSize(window, minimumWidth, minimumHeight);
}

bool systemTrayPresent() {
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* shown = display();
    if (shown == nullptr)
        return false;
    // The tray of each screen has its own selection, named by the screen's number: screen 0 gives
    // _NET_SYSTEM_TRAY_S0. A running tray owns it, so no owner means no tray.
    const auto name = "_NET_SYSTEM_TRAY_S" + juce::String(x11->xDefaultScreen(shown));
    const auto selection = x11->xInternAtom(shown, name.toRawUTF8(), False);
    return x11->xGetSelectionOwner(shown, selection) != None;
}
