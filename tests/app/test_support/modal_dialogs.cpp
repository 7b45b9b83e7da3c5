/*
 * Ties the dialogs' static modal loop hook to an object's lifetime, and searches and snapshots
 * component trees.
 */
#include "test_support/modal_dialogs.h"

WhileModal::WhileModal(CQvCommonDialog::ModalLoopHook action) { CQvCommonDialog::setModalLoopHook(std::move(action)); }

WhileModal::~WhileModal() { CQvCommonDialog::setModalLoopHook(nullptr); }

juce::Button* findButton(juce::Component& root, const juce::String& text) {
    // Depth first: a child's whole subtree is searched before its next sibling, and the root
    // itself is not tested.
    for (auto* child : root.getChildren()) {
        if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton(*child, text))
            return found;
    }
    return nullptr;
}

juce::Image render(juce::Component& component) {
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}
