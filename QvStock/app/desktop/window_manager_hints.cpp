// The X11 headers come in through JUCE's own, with the symbols JUCE loaded.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/desktop/window_manager_hints.h"

namespace {

::Window nativeWindow(juce::Component& window) {
    auto* peer = window.getPeer();
    // A component without a window has no peer and gives 0, which tellMinimumSize takes as nothing
    // to do.
    return peer != nullptr ? reinterpret_cast<::Window>(peer->getNativeHandle()) : ::Window{};
}

::Display* display() { return juce::XWindowSystem::getInstance()->getDisplay(); }

}  // namespace

void tellMinimumSize(juce::Component& window, int minimumWidth, int minimumHeight) {
    const auto handle = nativeWindow(window);
    if (handle == ::Window{})
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    // JUCE's display connection is shared, so the lock is held for all the Xlib calls up to the
    // end of the function.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* hints = x11->xAllocSizeHints();
    if (hints == nullptr)
        return;
    // What JUCE said last (the window's place and size), with the minimum beside it.
    const auto bounds = window.getScreenBounds() * window.getPeer()->getPlatformScaleFactor();
    // The window manager heeds just the fields flagged here; without PMinSize the minimum would be
    // ignored.
    hints->flags = USPosition | USSize | PMinSize;
    hints->x = bounds.getX();
    hints->y = bounds.getY();
    // The bounds were scaled to physical pixels above: 800 logical pixels at a scale of 1.5 go out
    // as 1200.
    hints->width = bounds.getWidth();
    hints->height = bounds.getHeight();
    hints->min_width = minimumWidth;
    hints->min_height = minimumHeight;
    x11->xSetWMNormalHints(display(), handle, hints);
    // Xlib allocated the structure, so Xlib has to free it; the call before has already sent its
    // contents on.
    x11->xFree(hints);
    // Xlib buffers requests, and without the flush the hints could wait there until later traffic.
    x11->xFlush(display());
}

bool systemTrayPresent() {
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* shown = display();
    if (shown == nullptr)
        return false;
    // The tray protocol has one selection for each screen; for screen 0 the name is
    // "_NET_SYSTEM_TRAY_S0".
    const auto name = "_NET_SYSTEM_TRAY_S" + juce::String(x11->xDefaultScreen(shown));
    const auto selection = x11->xInternAtom(shown, name.toRawUTF8(), False);
    // A running tray owns this selection, so no owner means no tray.
    return x11->xGetSelectionOwner(shown, selection) != None;
}
