// The program's pop-up web window as the other subsystems reach it: a news link, a help page.
// The web subsystem installs its window; until then the shell installs a notice that the window
// is not there yet. Without either, opening does nothing.
// Message thread only.
#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace web_popup {

// address: the page; wrap: shown inside the service's news page; title: the window's title
// (the product's name when empty).
using Opener = std::function<void(const juce::String& address, bool wrap, const juce::String& title)>;

void open(const juce::String& address, bool wrap, const juce::String& title);
// Replaces the installed opener; an empty one opens nothing.
void install(Opener opener);

}  // namespace web_popup
