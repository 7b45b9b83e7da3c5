/*
 * Steps a view's id within its group of ten and finds the native window that holds the view.
 */
#include "web/browser/base_browser.h"

void BaseBrowser::renewId() {
    // Id 34 becomes 35, and 39 goes back to 30.
    if (browserId != 0)
        browserId = getBaseId() + (browserId % 10 + 1) % 10;
}

HostWindow BaseBrowser::nativeHandle() const {
    const auto* peer = getPeer();
    return peer != nullptr ? static_cast<HostWindow>(reinterpret_cast<std::uintptr_t>(peer->getNativeHandle())) : 0;
}
