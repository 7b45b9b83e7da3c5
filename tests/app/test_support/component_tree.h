// Counting the parts of a component tree.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The components of the tree below root, root included, that are of the type.
template <typename Type>
int componentsOfType(juce::Component& root) {
    int count = dynamic_cast<Type*>(&root) != nullptr ? 1 : 0;
    for (auto* child : root.getChildren())
        count += componentsOfType<Type>(*child);
    return count;
}
