/*
 * Shift+F10 arrives through keyPressed and the Menu key through keyStateChanged; both start
 * openFrom at the focused component. It climbs the parents and has openIn ask each one, so the
 * innermost component that opens a menu wins.
 */
#include "look/desktop/menu_keys.h"

namespace {

// X's key symbol of the Menu key, which JUCE's key state on Linux is asked by.
constexpr int menuKeySymbol = 0xff67;

}  // namespace

namespace menu_keys {

bool isMenuKeyPress(const juce::KeyPress& key) {
    return key == juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
}

bool isMenuKeyDown() { return juce::KeyPress::isKeyCurrentlyDown(menuKeySymbol); }

bool openIn(juce::Component* component) {
    auto* owner = dynamic_cast<MenuByKeys*>(component);
    return owner != nullptr && owner->openMenuByKeys();
}

bool openFrom(juce::Component* component) {
    for (auto* at = component; at != nullptr; at = at->getParentComponent())
        if (openIn(at))
            return true;
    return false;
}

juce::PopupMenu::Options beside(const juce::Component& component, juce::Rectangle<int> area) {
    // In a component 100 high, a row from y 90 to 110 is cut to 90 to 100. A row wholly outside
    // leaves an empty area, so a single pixel at the corner stands in.
    auto shown = area.getIntersection(component.getLocalBounds());
    if (shown.isEmpty())
        shown = {0, 0, 1, 1};
    return juce::PopupMenu::Options().withTargetScreenArea(component.localAreaToGlobal(shown));
}

}  // namespace menu_keys

bool MenuKeys::keyPressed(const juce::KeyPress& key, juce::Component*) {
    if (!menu_keys::isMenuKeyPress(key))
        return false;
    menu_keys::openFrom(juce::Component::getCurrentlyFocusedComponent());
    return true;
}

bool MenuKeys::keyStateChanged(bool isKeyDown, juce::Component*) {
    if (!isKeyDown || !menu_keys::isMenuKeyDown())
        return false;
    menu_keys::openFrom(juce::Component::getCurrentlyFocusedComponent());
    return true;
}
