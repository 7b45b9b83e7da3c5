/*
 * Routes JSON texts to live components. A route picks its receivers from the name map, by
 * addressee, by linkage subscription or by web page name, and queues the original text on each,
 * not the parsed form. A second map numbers components, so that a message can point at one without
 * a registered name. Both maps hold SafePointers, so an entry may outlive its component and then
 * reads as null.
 */
#include "frame/components/component_mgr.h"

#include "frame/components/base_component.h"
#include "frame/components/calls_message.h"
#include "frame/components/component_messages.h"
#include "frame/components/content_factory.h"

JUCE_IMPLEMENT_SINGLETON(CComponentMgr)

CComponentMgr::~CComponentMgr() {
    components.clear();
    handles.clear();
    // JUCE's singleton macro needs this in the destructor; otherwise its static pointer would keep
    // pointing at the deleted object.
    clearSingletonInstance();
}

void CComponentMgr::registerComponent(const juce::String& name, BaseComponent* component) {
    JUCE_ASSERT_MESSAGE_THREAD
    components.set(name, component);
}

void CComponentMgr::unregisterComponent(const juce::String& name) {
    JUCE_ASSERT_MESSAGE_THREAD
    components.remove(name);
}

BaseComponent* CComponentMgr::findComponent(const juce::String& name) const {
    // A missing name and a name whose component was destroyed without unregistering both give
    // null.
    return components.contains(name) ? components[name].getComponent() : nullptr;
}

void CComponentMgr::deliver(BaseComponent& receiver, const juce::String& text) {
    // Posting only queues the message, so no receiver reacts inside the broadcast loops and
    // changes the map under their iterators.
    receiver.postMessage(new CallsMessage(text));
}

void CComponentMgr::postMessage(const juce::String& text) {
    JUCE_ASSERT_MESSAGE_THREAD
    juce::var message;
    if (juce::JSON::parse(text, message).failed())
        return;
    if (auto* receiver = findComponent(component_messages::receiverOf(message)))
        deliver(*receiver, text);
}

void CComponentMgr::broadcastLinkage(const juce::String& text) {
    JUCE_ASSERT_MESSAGE_THREAD
    juce::var message;
    if (juce::JSON::parse(text, message).failed())
        return;
    const auto sender = component_messages::senderOf(message);
    const auto functionNo = static_cast<int>(component_messages::functionNoOf(message));
    // The addressee plays no part here: with "FunctionNo" 200 from "A", whoever answers true to
    // isSubscribed(200, "A") gets the text, "A" itself included.
    for (auto it = components.begin(); it != components.end(); ++it)
        if (auto* receiver = it.getValue().getComponent(); receiver != nullptr && receiver->isSubscribed(functionNo, sender))
            deliver(*receiver, text);
}

void CComponentMgr::broadcastToWebPages(const juce::String& text) {
    JUCE_ASSERT_MESSAGE_THREAD
    const auto& types = ContentFactory::getInstance();
    for (auto it = components.begin(); it != components.end(); ++it)
        if (auto* receiver = it.getValue().getComponent(); receiver != nullptr && types.isWebPageName(it.getKey()))
            deliver(*receiver, text);
}

juce::int64 CComponentMgr::handleOf(juce::Component& component) {
    JUCE_ASSERT_MESSAGE_THREAD
    forgetDestroyedHandles();
    for (const auto& [handle, pointer] : handles)
        if (pointer.getComponent() == &component)
            return handle;
    // Counting up before use makes the first handle 1, and numbers are not reused, so an old
    // handle in a queued message cannot reach a newer component.
    handles.emplace(++lastHandle, &component);
    return lastHandle;
}

juce::Component* CComponentMgr::componentOf(juce::int64 handle) {
    JUCE_ASSERT_MESSAGE_THREAD
    const auto found = handles.find(handle);
    return found == handles.end() ? nullptr : found->second.getComponent();
}

void CComponentMgr::forgetDestroyedHandles() {
    // erase returns the next entry; advancing the erased iterator instead would be undefined.
    for (auto it = handles.begin(); it != handles.end();)
        it = it->second == nullptr ? handles.erase(it) : std::next(it);
}
