// The X11 headers come in through JUCE's own, with the symbols JUCE loaded.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "look/desktop/modal_window_stacking.h"

#include <vector>

namespace modal_window_stacking {
namespace {

// The window the server stacks among the screen's windows for the native window: the native
// window itself, or the frame a window manager put around it.
::Window stackedWindowOf(::Display* display, ::Window window) {
    auto* x11 = juce::X11Symbols::getInstance();
    for (;;) {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (x11->xQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return window;
        if (children != nullptr)
            x11->xFree(children);
        if (parent == 0 || parent == root)
            return window;
        window = parent;
    }
}

// The native windows of the modal components, topmost first, each once.
std::vector<::Window> modalWindowsTopFirst() {
    std::vector<::Window> windows;
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal->getNumModalComponents(); ++i) {
        auto* component = modal->getModalComponent(i);
        auto* peer = component != nullptr ? component->getPeer() : nullptr;
        if (peer == nullptr || !component->isShowing())
            continue;
        const auto window = reinterpret_cast<::Window>(peer->getNativeHandle());
        if (std::find(windows.begin(), windows.end(), window) == windows.end())
            windows.push_back(window);
    }
    return windows;
}

}  // namespace

void restack() {
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto windows = modalWindowsTopFirst();
    if (windows.empty())
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    for (auto& window : windows)
        window = stackedWindowOf(display, window);
    // The first keeps its place in a restacking: it is raised first.
    x11->xMapRaised(display, windows.front());
    x11->xRestackWindows(display, windows.data(), static_cast<int>(windows.size()));
    x11->xFlush(display);
}

void setOwner(juce::Component& window, juce::Component& owner) {
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    auto* windowPeer = window.getPeer();
    auto* ownerPeer = owner.getTopLevelComponent()->getPeer();
    if (display == nullptr || windowPeer == nullptr || ownerPeer == nullptr || windowPeer == ownerPeer ||
        !owner.isShowing())
        return;
    const auto ownerWindow = reinterpret_cast<::Window>(ownerPeer->getNativeHandle());
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x11->xChangeProperty(display, reinterpret_cast<::Window>(windowPeer->getNativeHandle()), XA_WM_TRANSIENT_FOR,
                         XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&ownerWindow), 1);
    x11->xFlush(display);
}

void restackSoon() {
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    juce::MessageManager::callAsync([] {
        pending = false;
        restack();
    });
}

}  // namespace modal_window_stacking
