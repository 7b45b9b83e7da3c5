/*
 * Finds popup menus by accessibility role among the desktop's top-level windows and reads the
 * titles of their item children. openedBy starts a timer-driven watch before it runs the action,
 * so the menu can be recorded and dismissed even while the action is still blocked in a modal
 * loop. It then waits for an entry list or the caller's condition, and after that until no menu or
 * modal component is left.
 */
#include "test_support/shown_menus.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "run_until.h"

namespace shown_menus {

namespace {

// Reads the entries of the first menu that shows and closes it. It looks from a timer, so it sees
// a menu that runs its own modal loop as well as one shown without.
class MenuWatch : private juce::Timer {
public:
    MenuWatch() { startTimer(10); }

    // Unset until a menu with items is read; once set, later menus are neither recorded nor
    // dismissed.
    std::optional<juce::StringArray> entries;

private:
    void timerCallback() override {
        auto* menu = shownMenu();
        if (menu == nullptr || entries.has_value())
            return;
        const auto texts = entriesOf(*menu);
        // A menu whose items cannot be read yet is left open, and the next tick tries again.
        if (texts.isEmpty())
            return;
        entries = texts;
        juce::PopupMenu::dismissAllActiveMenus();
    }
};

}  // namespace

juce::Component* shownMenu() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        auto* window = desktop.getComponent(i);
        if (window == nullptr || !window->isShowing())
            continue;
        if (auto* handler = window->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
            return window;
    }
    return nullptr;
}

juce::StringArray entriesOf(juce::Component& menu) {
    std::vector<juce::Component*> items;
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
            items.push_back(child);
    // Orders by height alone, so items side by side at the same height have no fixed order.
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
    juce::StringArray texts;
    for (auto* item : items)
        texts.add(item->getAccessibilityHandler()->getTitle());
    return texts;
}

std::string openedBy(const std::function<void()>& action, const std::function<bool()>& settled) {
    constexpr int limitMs = 20000;
    MenuWatch watch;
    action();
    run_until::runUntil([&] { return watch.entries.has_value() || (settled && settled()); }, limitMs);
    run_until::runUntil(
        [] { return shownMenu() == nullptr && juce::Component::getCurrentlyModalComponent() == nullptr; }, limitMs);
    return watch.entries.value_or(juce::StringArray()).joinIntoString(" | ").toStdString();
}

}  // namespace shown_menus
