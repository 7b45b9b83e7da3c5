// Shared helpers of the component tests: one JUCE session for the program, a way to let the
// message thread deliver what has been posted, and a content component that records the
// component messages it receives.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/components/base_component.h"

// Runs the message loop until everything posted before the call has been delivered.
void deliverPostedMessages();

// A content component that keeps every component message it receives, parsed.
class RecordingComponent : public BaseComponent {
public:
    explicit RecordingComponent(const juce::String& name) : BaseComponent(name) {}

    void handleMessage(const juce::Message& message) override;

    std::vector<juce::var> received;
    int unparsed = 0;
};

// The function numbers and "Code"s of the messages, in arrival order ("200:SH600000").
std::vector<juce::String> summary(const std::vector<juce::var>& messages);
