// Shared helpers of the component tests: one JUCE session for the program, a way to let the
// message thread deliver what has been posted, and a content component that records the
// component messages it receives.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/components/base_component.h"
#include "test_support/component_messages.h"

// A content component that keeps every component message it receives, parsed.
class RecordingComponent : public BaseComponent {
public:
    explicit RecordingComponent(const juce::String& name) : BaseComponent(name) {}

    void handleMessage(const juce::Message& message) override;

    std::vector<juce::var> received;
    // The texts as they arrived.
    std::vector<juce::String> texts;
    int unparsed = 0;
};
