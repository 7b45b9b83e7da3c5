/*
 * Reads the skin's style name without bringing a skin manager into being, and sets up page
 * windows.
 */
#include "web/page_style.h"

#include "look/skin/look_and_feel_mgr.h"

juce::String currentStyleName() {
    const auto* skins = CLookAndFeelMgr::getInstanceWithoutCreating();
    return skins != nullptr ? juce::String(skins->getStyleName()) : juce::String("black");
}

void styleWebPageWindow(juce::DocumentWindow& window, juce::KeyListener& keys) {
    window.setTitleBarHeight(30);
    window.setTitleBarTextCentred(false);
    window.setDropShadowEnabled(false);
    window.setWantsKeyboardFocus(true);
    // JUCE keeps only the pointer, so the listener must outlive its registration.
    window.addKeyListener(&keys);
}
