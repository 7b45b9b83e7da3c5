// The page layout files: one JSON file per page in the folder "Page" under the current
// directory, named by the page ("home.json", "min.json" ...). A page name comes from component
// messages, which web pages can send, so it is only ever used as a plain file name inside that
// folder: a name with a path separator, "." or "..", or a control character names no page.
#pragma once

#include <juce_core/juce_core.h>

namespace page_files {

constexpr const char* kFolderName = "Page";

// Whether the name can name a page file.
bool isPageName(const juce::String& pageName);
// "Page/<name>" under the current directory; a default File for a name that names no page.
juce::File layoutFile(const juce::String& pageName);
// The parsed layout of the page; void when the name names no page or the file is missing or
// cannot be read (a file that is not a regular file, is not JSON, is out of the reader's bounds
// or holds more leaves than layout_text::kMaxLeaves is set aside and the user told: see
// damaged_files.h). A page the program carries a layout for (the home page,
// built_in_pages.h) gets that one instead of nothing.
juce::var readLayout(const juce::String& pageName);

}  // namespace page_files
