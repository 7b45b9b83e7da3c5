// The text of a page layout read into the tree the page container builds (base_content.h):
// through the bounded JSON reader (json_reader.h), and refused when it holds more panes with
// content than any page may, or a pane that is not an object. Any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace layout_text {

// The most leaves a layout may hold: the program's own pages hold at most nine, and every leaf
// costs its content's memory and time to build.
constexpr int kMaxLeaves = 256;

// The number of leaves of the layout (nodes that are not a split into a "FIRSTCOMPONENT" and a
// "SECONDCOMPONENT", as the container tells them), counted up to limit + 1 and no further.
int countLeaves(const juce::var& layout, int limit = kMaxLeaves);

// Parses the text into layout. On failure layout is void and the Result says why: the reader's
// reason, "the layout holds more than 256 panes", or "a pane of the layout is not a JSON
// object" (the layout itself, or a child of a split, is a number, a text or a list).
juce::Result parse(const juce::String& text, juce::var& layout);

}  // namespace layout_text
