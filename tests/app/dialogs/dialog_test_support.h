// Shared helpers of the dialog tests: one JUCE session, a scratch current directory with the
// black skin as JUCE's default look-and-feel, a scoped modal-loop hook and button lookup.
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/dialogs/common_dialog.h"
#include "app/skin/skins.h"

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A PNG of one colour in the folder "res" of the scratch directory.
    void writeIcon(const char* fileName, juce::Colour colour, int width, int height);

    juce::File dir;
    std::unique_ptr<LookAndFeel_S1> skin;

private:
    juce::File previous;
};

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
