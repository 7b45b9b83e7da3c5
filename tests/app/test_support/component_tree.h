// Counting and visiting the parts of a component tree.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The components of the tree below root, root included, that are of the type.
template <typename Type>
int componentsOfType(juce::Component& root) {
    int count = dynamic_cast<Type*>(&root) != nullptr ? 1 : 0;
    for (auto* child : root.getChildren())
        count += componentsOfType<Type>(*child);
    return count;
}

// Calls visit for root and every component below it that is showing, parents before children; a
// hidden component's children are passed over with it.
inline void visitShowing(juce::Component& root, const std::function<void(juce::Component&)>& visit) {
    if (!root.isShowing())
        return;
    visit(root);
    for (auto* child : root.getChildren())
        visitShowing(*child, visit);
}

// The first component of the type in the tree below root, root included, parents before
// children; null when none.
template <typename Type>
Type* firstOfType(juce::Component& root) {
    if (auto* found = dynamic_cast<Type*>(&root))
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = firstOfType<Type>(*child))
            return found;
    return nullptr;
}
