#include "component_test_support.h"

#include <atomic>
#include <memory>

#include "app/components/component_mgr.h"

namespace {

// One JUCE session (message manager, desktop) for every test of the program.
class JuceSession : public ::testing::Environment {
public:
    void SetUp() override { session = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override {
        CComponentMgr::deleteInstance();
        session.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> session;
};

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

}  // namespace

void deliverPostedMessages() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    for (int round = 0; round < 500 && !*done; ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    ASSERT_TRUE(*done) << "the message loop did not get to the end of the queue";
}

void RecordingComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (getLastMessage(parsed))
        received.push_back(parsed);
    else
        ++unparsed;
}

std::vector<juce::String> summary(const std::vector<juce::var>& messages) {
    std::vector<juce::String> result;
    for (const auto& message : messages)
        result.push_back(message["FunctionNo"].toString() + ":" + message["Code"].toString());
    return result;
}
