// The popup menus the program shows, read as they stand on the screen: which menu is up and its
// entries, and what an action (a real click or key) opened. Message thread only; the waits run
// the message loop, a menu's own modal loop included.
#pragma once

#include <functional>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace shown_menus {

// The popup menu showing on the screen; null when none.
juce::Component* shownMenu();
// The texts of the menu's items, top to bottom (separators have none).
juce::StringArray entriesOf(juce::Component& menu);
// The entries of the first menu that shows after the action, joined by " | ", once that menu has
// been closed again; empty when none came before settled held (with none given, within twenty
// seconds).
std::string openedBy(const std::function<void()>& action, const std::function<bool()>& settled = {});

}  // namespace shown_menus
