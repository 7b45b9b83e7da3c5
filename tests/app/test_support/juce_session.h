// One JUCE session (message manager, desktop) for every test of a program, in which X errors are
// survived so that windows can open on a bare X server. A program registers it once, or a
// subclass that sets up what its tests share once the session runs:
//
//     const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/desktop/plain_program.h"

class JuceSession : public ::testing::Environment {
public:
    void SetUp() override {
        makeXErrorsSurvivable();
        session = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        started();
    }
    void TearDown() override {
        ending();
        session.reset();
    }

protected:
    // What the program's tests share, made once the session runs and removed before it ends.
    virtual void started() {}
    virtual void ending() {}

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};
