// One JUCE session for every test of the program: components are made and painted into images,
// never put on the desktop; the component-message router goes before the session ends.
#include <memory>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/component_mgr.h"

namespace {

class DetailSession : public ::testing::Environment {
public:
    void SetUp() override { session = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override {
        CComponentMgr::deleteInstance();
        session.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};

::testing::Environment* const session = ::testing::AddGlobalTestEnvironment(new DetailSession());

}  // namespace
