// Page layouts the program carries in itself, for the pages it cannot do without: the home
// page is laid out from here when its file in "Page" is missing or was set aside as damaged.
#pragma once

#include <juce_core/juce_core.h>

namespace built_in_pages {

// The built-in layout (JSON text) of the page; null for a page that has none.
const char* layoutText(const juce::String& pageName);

}  // namespace built_in_pages
