/*
 * Reads a page layout in two steps: the JSON reader parses the text within its bounds, then a
 * single walk over the tree counts the leaves and checks the node types. A tree that fails either
 * check is cleared before the caller gets it back.
 */
#include "frame/pages/layout_text.h"

#include <vector>

#include "look/settings/json_reader.h"

namespace layout_text {

namespace {

struct Walk {
    int leaves = 0;
    bool allObjects = true;
};

// The leaves up to limit + 1, and whether every node passed on the way is a JSON object.
Walk walk(const juce::var& layout, int limit) {
    Walk result;
    std::vector<juce::var> waiting{layout};
    // An explicit stack replaces recursion, so deeply nested splits do not deepen the call stack.
    // With limit 256 the walk ends at the 257th leaf, and allObjects then speaks only for the
    // nodes visited so far.
    while (!waiting.empty() && result.leaves <= limit) {
        const auto node = std::move(waiting.back());
        waiting.pop_back();
        result.allObjects = result.allObjects && node.getDynamicObject() != nullptr;
        auto first = node.getProperty("FIRSTCOMPONENT", {});
        auto second = node.getProperty("SECONDCOMPONENT", {});
        // A node with just one of the two children is a leaf too, and that child is not visited.
        if (first.isVoid() || second.isVoid()) {
            ++result.leaves;
            continue;
        }
        // The second child goes in first, so that the first child is taken out and visited first.
        waiting.push_back(std::move(second));
        waiting.push_back(std::move(first));
    }
    return result;
}

}  // namespace

int countLeaves(const juce::var& layout, int limit) { return walk(layout, limit).leaves; }

juce::Result parse(const juce::String& text, juce::var& layout) {
    auto outcome = json_reader::parse(text, layout, platform::json::kFileBounds);
    if (outcome.failed())
        return outcome;
    const auto shape = walk(layout, kMaxLeaves);
    // The count is tested first because a walk cut short by it has not checked every node.
    if (shape.leaves > kMaxLeaves)
        outcome = juce::Result::fail("the layout holds more than " + juce::String(kMaxLeaves) + " panes");
    else if (!shape.allObjects)
        outcome = juce::Result::fail("a pane of the layout is not a JSON object");
    if (outcome.failed())
        layout = juce::var();
    return outcome;
}

}  // namespace layout_text
