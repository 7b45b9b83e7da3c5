// The X11 declarations come in through JUCE's own (kept out of the test files: their macros
// clash with GoogleTest's names).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

void setSameBoundsAsJuceDoes(juce::Component& window);
void syncWithXServer();

void setSameBoundsAsJuceDoes(juce::Component& window) {
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    juce::XWindowSystem::getInstance()->setBounds(reinterpret_cast<::Window>(peer->getNativeHandle()),
                                                  window.getScreenBounds() * peer->getPlatformScaleFactor(), false);
}

void syncWithXServer() {
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSync(juce::XWindowSystem::getInstance()->getDisplay(), False);
}
