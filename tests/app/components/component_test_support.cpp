#include "component_test_support.h"

#include "app/components/calls_message.h"
#include "app/components/component_mgr.h"
#include "test_support/juce_session.h"

namespace {

class ComponentSession : public JuceSession {
protected:
    void ending() override { CComponentMgr::deleteInstance(); }
};

const auto* const juceSession = ::testing::AddGlobalTestEnvironment(new ComponentSession());

}  // namespace

void RecordingComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    if (const auto* calls = dynamic_cast<const CallsMessage*>(&message))
        texts.push_back(calls->text);
    juce::var parsed;
    if (getLastMessage(parsed))
        received.push_back(parsed);
    else
        ++unparsed;
}
