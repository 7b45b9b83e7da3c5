#include "dialog_test_support.h"

#include "test_support/juce_session.h"

namespace {

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace

WhileModal::WhileModal(CQvCommonDialog::ModalLoopHook action) { CQvCommonDialog::setModalLoopHook(std::move(action)); }

WhileModal::~WhileModal() { CQvCommonDialog::setModalLoopHook(nullptr); }

juce::Button* findButton(juce::Component& root, const juce::String& text) {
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
