// Modal dialogs in tests: an action run inside each modal loop while it is in scope (to press a
// dialog's buttons or end it), finding a button by its text, and a component as it paints itself.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/dialogs/common_dialog.h"

// Runs the action once inside each modal loop that starts while it is in scope.
class WhileModal {
public:
    explicit WhileModal(CQvCommonDialog::ModalLoopHook action);
    ~WhileModal();
};

// The first button among the descendants with that text; null when there is none.
juce::Button* findButton(juce::Component& root, const juce::String& text);

// The component as it paints itself.
juce::Image render(juce::Component& component);
