// The message manager for the model's tests in a program without JUCE's GUI modules.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace {

class EventsSession : public ::testing::Environment {
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

::testing::Environment* const session = ::testing::AddGlobalTestEnvironment(new EventsSession());

}  // namespace
