/*
 * Keeps the strip's buttons in one ordered list and listens to the keys of each. takeKeys enters
 * the list from either end and notes where the keys were; keyPressed moves along it with the same
 * search, nextButton, and gives the keys back once that search finds nothing.
 */
#include "frame/menu/strip_button_keys.h"

void StripButtonKeys::add(juce::Button& button, bool opensMenu) {
    button.setWantsKeyboardFocus(true);
    button.setHasFocusOutline(true);
    button.addKeyListener(this);
    buttons.push_back({&button, opensMenu});
}

StripButtonKeys::~StripButtonKeys() {
    for (auto& heard : buttons)
        if (heard.button != nullptr)
            heard.button->removeKeyListener(this);
}

void StripButtonKeys::takeKeys(bool backwards) {
    // The start lies just outside the list because nextButton steps before it looks: with five
    // buttons, going backwards from 5 tries 4 first.
    auto* first = nextButton(backwards ? static_cast<int>(buttons.size()) : -1, backwards ? -1 : 1);
    if (first == nullptr)
        return;
    // Noted before the grab, after which the focused component would be the strip's own button.
    keysBefore = juce::Component::getCurrentlyFocusedComponent();
    first->grabKeyboardFocus();
}

juce::Button* StripButtonKeys::nextButton(int index, int direction) const {
    for (int i = index + direction; i >= 0 && i < static_cast<int>(buttons.size()); i += direction) {
        auto* button = buttons[static_cast<size_t>(i)].button.getComponent();
        if (button != nullptr && button->isShowing() && button->isEnabled())
            return button;
    }
    return nullptr;
}

bool StripButtonKeys::keyPressed(const juce::KeyPress& key, juce::Component* origin) {
    const auto modifiers = key.getModifiers();
    const int code = key.getKeyCode();
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto& heard = buttons[i];
        if (heard.button != origin)
            continue;
        if (code == juce::KeyPress::tabKey && !modifiers.isCtrlDown() && !modifiers.isAltDown()) {
            if (auto* next = nextButton(static_cast<int>(i), modifiers.isShiftDown() ? -1 : 1))
                next->grabKeyboardFocus();
            else if (keysBefore != nullptr && keysBefore->isShowing())
                keysBefore->grabKeyboardFocus();
            else
                juce::Component::unfocusAllComponents();
            // Tab counts as handled even when the keys leave the strip, so nothing else moves them
            // a second time.
            return true;
        }
        const bool presses = code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey ||
                             (heard.opensMenu && code == juce::KeyPress::downKey);
        if (presses && !modifiers.isAnyModifierKeyDown() && heard.button->isEnabled()) {
            // Pressed once the key is handled, as a click is once the button is let go.
            heard.button->triggerClick();
            return true;
        }
    }
    return false;
}
