// The component-message router: one process-wide map from registered names to the content
// components that live now. A component message is a JSON text; the router delivers it later on
// the message thread as a CallsMessage to the component named by "TO_COMPONENT_NAME", to every
// component subscribed to its linkage, or to every embedded web page (a name the content types
// mark as a web page's, ContentFactory::isWebPageName).
//
// Component messages carry texts and numbers only, never addresses: where a message has to
// name a component that is not registered under a name (a tab bar reporting a click), the
// sender puts the component's handle in it and the receiver looks the handle up here; a handle
// of a destroyed component finds nothing.
// Message thread only.
#pragma once

#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

class BaseComponent;

class CComponentMgr {
public:
    JUCE_DECLARE_SINGLETON(CComponentMgr, false)

    CComponentMgr() = default;
    ~CComponentMgr();

    // A name maps to one component; a second registration under the name replaces the first.
    void registerComponent(const juce::String& name, BaseComponent* component);
    // Removes the name, whichever component it maps to.
    void unregisterComponent(const juce::String& name);
    // The component registered under the name, or null.
    BaseComponent* findComponent(const juce::String& name) const;

    // Posts the text to the component named by its "TO_COMPONENT_NAME"; a text that is not
    // JSON, or that names no registered component, is dropped.
    void postMessage(const juce::String& text);
    // Posts the text to every registered component subscribed to its "FunctionNo" from its
    // "BY_COMPONENT_NAME"; a text that is not JSON is dropped.
    void broadcastLinkage(const juce::String& text);
    // Posts the text, unparsed, to every registered component whose name is a web page's.
    void broadcastToWebPages(const juce::String& text);

    // A number that stands for the component in a component message; the same number while the
    // component lives, never its address, never 0.
    juce::int64 handleOf(juce::Component& component);
    // The component a handle stands for; null when it is gone or the number is no handle.
    juce::Component* componentOf(juce::int64 handle);

private:
    static void deliver(BaseComponent& receiver, const juce::String& text);
    void forgetDestroyedHandles();

    juce::HashMap<juce::String, juce::Component::SafePointer<BaseComponent>> components{101};
    std::map<juce::int64, juce::Component::SafePointer<juce::Component>> handles;
    juce::int64 lastHandle = 0;

    JUCE_DECLARE_NON_COPYABLE(CComponentMgr)
};
