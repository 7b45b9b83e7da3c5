/*
 * Does the work that all page contents share: ties the router registration to the component's
 * lifetime, turns a message's JSON text into a var, keeps the accepted pairs of function number
 * and sender, and reads the common layout keys. A subclass lets handleMessage run first and then
 * calls getLastMessage, which hands out the value and flag the former left.
 */
#include "frame/components/base_component.h"

#include "frame/components/calls_message.h"
#include "frame/components/component_mgr.h"
#include "look/skin/colour_ids.h"

BaseComponent::BaseComponent(const juce::String& name) : componentName(name) {
    setOpaque(true);
    CComponentMgr::getInstance()->registerComponent(componentName, this);
    setWantsKeyboardFocus(false);
}

BaseComponent::~BaseComponent() {
    CComponentMgr::getInstance()->unregisterComponent(componentName);
    subscriptions.clear();
    selector.reset();
}

void BaseComponent::mouseDown(const juce::MouseEvent&) {
    if (auto* container = findParentComponentOfClass<Listener>())
        container->contentPressed();
}

// The constructor declares the component opaque, so painting has to cover its whole area; an
// override must do so too.
void BaseComponent::paint(juce::Graphics& g) { g.fillAll(findColour(colour_ids::componentBackground)); }

void BaseComponent::handleMessage(const juce::Message& message) {
    // Cleared first, so that a message of another type or an empty text cannot pass for the one
    // parsed before it.
    lastMessageParsed = false;
    const auto* calls = dynamic_cast<const CallsMessage*>(&message);
    if (calls == nullptr || calls->text.isEmpty())
        return;
    lastMessageParsed = juce::JSON::parse(calls->text, lastMessage).wasOk();
}

bool BaseComponent::getLastMessage(juce::var& out) const {
    // The caller's var is overwritten even when the result is false, and may then hold an older
    // message, so the result must be checked first.
    out = lastMessage;
    return lastMessageParsed;
}

void BaseComponent::subscribe(int functionNo, const juce::String& sender) { subscriptions[functionNo].insert(sender); }

bool BaseComponent::isSubscribed(int functionNo, const juce::String& sender) const {
    const auto found = subscriptions.find(functionNo);
    return found != subscriptions.end() && found->second.count(sender) > 0;
}

void BaseComponent::applyProperties(const juce::var& properties) {
    typeLinkage = static_cast<int>(properties.getProperty("TypeLinkage", 0));
    sourceLinkage = properties.getProperty("SourceLinkage", juce::String()).toString();
    const int selectorPos = static_cast<int>(properties.getProperty("SelectorPos", 0));
    if (selectorPos > 0) {
        selector = std::make_unique<CTabBarComponent>(this);
        addAndMakeVisible(*selector);
        selector->setPosition(selectorPos);
    }
    mainModule = static_cast<bool>(properties.getProperty("mainModule", false));
    archiveName = properties.getProperty("ArchiveName", juce::String()).toString();
}
